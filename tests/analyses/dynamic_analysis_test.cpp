// The dynamic analysis: each twinned plane's compression axis is the one along which a
// compression twins it (checked against the core's resolved shear stress), the sum finds
// a uniaxial compression exactly, and its axes get cones over replicates of the grains.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/dynamic_analysis.h"
#include "analyses/gauge_bootstrap.h"
#include "analyses/symmetric_eigen.h"
#include "core/stress_tensor.h"
#include "samples/synthetic_sample.h"

namespace {

using namespace tavrin;
using core::Vec3d;

core::Vector3 single(const Vec3d& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

Vec3d widened(const core::Vector3& v) { return {v[0], v[1], v[2]}; }

double angle_deg(const Vec3d& a, const Vec3d& b) { return analyses::axial_angle_deg(single(a), single(b)); }

core::TwinPlane plane_of(const Vec3d& pole, const Vec3d& glide, bool twinned = true) {
  core::TwinPlane p;
  p.identifier = 1;
  p.grain = 1;
  p.twinned = twinned;
  p.pole = single(pole);
  p.glide = single(glide);
  return p;
}

// The worked case: a plane whose pole and glide direction lie at 45 deg between a tensor's
// sigma 1 and sigma 3, n = (s1 + s3)/sqrt 2 and g = (s3 - s1)/sqrt 2, carries the largest
// twinning shear of that tensor (+0.5 in the core's own sign). Its compression axis is
// that tensor's sigma 1 and its tension axis sigma 3, each at 45 deg to the pole.
TEST(DynamicAnalysis, APlanesCompressionAxisIsTheSigma1ThatTwinsIt) {
  const core::StressParameters tensor{{0.3f, 1.1f, -0.7f, 0.4f}};
  const core::PrincipalAxes axes = core::principal_axes(tensor);
  const Vec3d s1 = widened(axes[0]), s3 = widened(axes[2]);
  const Vec3d n = core::normalized(core::plus(s1, s3)), g = core::normalized(core::minus(s3, s1));
  const core::TwinPlane plane = plane_of(n, g);

  const core::RotationMatrix m = core::euler_rotation(tensor.x[0], tensor.x[1], tensor.x[2]);
  EXPECT_NEAR(core::plane_stress(m, tensor.ratio(), plane.pole, plane.glide).shear, 0.5f, 1e-5f);

  const analyses::TwinAxes a = analyses::twin_axes(plane);
  EXPECT_LT(angle_deg(a.compression, s1), 0.01);
  EXPECT_LT(angle_deg(a.tension, s3), 0.01);
  EXPECT_NEAR(angle_deg(a.compression, n), 45.0, 0.01);
  EXPECT_NEAR(angle_deg(a.tension, n), 45.0, 0.01);

  const analyses::DynamicAnalysis d = analyses::dynamic_analysis(core::TwinDataSet({plane}));
  EXPECT_EQ(d.twinned_planes, 1);
  EXPECT_LT(angle_deg(d.axes[0], s1), 0.01);
  EXPECT_LT(angle_deg(d.axes[2], s3), 0.01);
  EXPECT_NEAR(d.values[0], -1.0, 1e-6);
  EXPECT_NEAR(d.values[1], 0.0, 1e-6);
  EXPECT_NEAR(d.values[2], 1.0, 1e-6);
  EXPECT_NEAR(d.ratio, 0.5, 1e-6);
  EXPECT_EQ(d.within_45, 1);
}

// A plane measured in a grain, its glide direction toward the c axis (docs/conventions.md):
// with the pole 26.25 deg from c, the compression axis lies 45 deg from the pole on the side
// away from c, 71.25 deg from it, and the tension axis 18.75 deg from it.
TEST(DynamicAnalysis, TheCompressionAxisLiesAwayFromTheCAxis) {
  const double rho = 26.25 * 3.141592653589793 / 180.0;
  const Vec3d c{0, 0, -1};
  const Vec3d n{std::sin(rho), 0, -std::cos(rho)};
  const Vec3d g = core::normalized(core::minus(c, core::scaled(n, core::dot(c, n))));
  const analyses::TwinAxes a = analyses::twin_axes(plane_of(n, g));
  EXPECT_NEAR(angle_deg(a.compression, c), 71.25, 0.01);
  EXPECT_NEAR(angle_deg(a.tension, c), 18.75, 0.01);
}

// Planes that share one compression axis C, their tension axes spread evenly about it: the
// sum is an axial compression along C (eigenvalues -1, 1/2, 1/2, so R = 0), every plane
// within 45 deg of it.
TEST(DynamicAnalysis, PlanesSharingACompressionAxisSumToAnAxialCompression) {
  const Vec3d C = core::normalized({0.3, -0.5, -0.8});
  const Vec3d u = core::normalized(core::cross(C, {0, 0, 1}));
  const Vec3d v = core::cross(C, u);
  std::vector<core::TwinPlane> planes;
  for (int k = 0; k < 12; ++k) {
    const double t = k * 3.141592653589793 / 6.0;
    const Vec3d T = core::plus(core::scaled(u, std::cos(t)), core::scaled(v, std::sin(t)));
    planes.push_back(plane_of(core::normalized(core::plus(T, C)), core::normalized(core::minus(T, C))));
  }
  // Untwinned planes do not enter the sum.
  planes.push_back(plane_of({1, 0, 0}, {0, 1, 0}, false));
  const analyses::DynamicAnalysis d = analyses::dynamic_analysis(core::TwinDataSet(planes));
  EXPECT_EQ(d.twinned_planes, 12);
  EXPECT_LT(angle_deg(d.axes[0], C), 0.01);
  EXPECT_NEAR(d.values[0], -1.0, 1e-6);
  EXPECT_NEAR(d.values[1], 0.5, 1e-6);
  EXPECT_NEAR(d.values[2], 0.5, 1e-6);
  EXPECT_NEAR(d.ratio, 0.0, 1e-6);
  EXPECT_EQ(d.within_45, 12);
  EXPECT_LE(d.axes[0][2], 0.0);
}

TEST(DynamicAnalysis, RefusesDataWithoutATwinnedPlane) {
  const core::TwinDataSet data({plane_of({1, 0, 0}, {0, 1, 0}, false)});
  EXPECT_THROW(analyses::dynamic_analysis(data), core::InvalidInput);
}

// On a sample of known truth the summed axes lie near the tensor's, and the cones over
// replicates of the grains are those of the summed axes: narrow, and the same at any
// number of threads.
TEST(DynamicAnalysis, ConesOverReplicatesOfTheGrains) {
  analyses::SampleRecipe recipe;
  recipe.grains = 80;
  recipe.noise_deg = 2.0;
  recipe.seed = 7;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(7));
  const analyses::DynamicAnalysis d = analyses::dynamic_analysis(s.data);
  EXPECT_LT(analyses::axial_angle_deg(single(d.axes[0]), s.truth_axes[0]), 20.0);

  analyses::BootstrapSettings b{40, 3, 1};
  const analyses::BootstrapResult one = analyses::dynamic_analysis_bootstrap(s.data, b, d);
  b.jobs = 2;
  const analyses::BootstrapResult two = analyses::dynamic_analysis_bootstrap(s.data, b, d);
  EXPECT_EQ(one.failed, 0);
  EXPECT_GT(one.cones[0].half_angle95_deg, 0.0);
  EXPECT_LT(one.cones[0].half_angle95_deg, 20.0);
  EXPECT_LE(one.cones[0].half_angle68_deg, one.cones[0].half_angle95_deg);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(one.cones[k].half_angle95_deg, two.cones[k].half_angle95_deg);
}

// The eigen solver on matrices of known eigensystems: A v = l v, values increasing, unit
// vectors on their lower ends, repeated values included.
TEST(SymmetricEigen, FindsKnownEigensystems) {
  const analyses::SymmetricMatrix cases[] = {
      {3, 0, 0, 0, -1, 0, 0, 0, 2},
      {2, 1, 0, 1, 2, 0, 0, 0, 2},
      {0.5, 0.25, -0.1, 0.25, -0.3, 0.4, -0.1, 0.4, -0.2},
      {1, 0, 0, 0, 1, 0, 0, 0, 1},
  };
  for (const auto& m : cases) {
    const analyses::EigenSystem e = analyses::symmetric_eigen(m);
    EXPECT_LE(e.values[0], e.values[1]);
    EXPECT_LE(e.values[1], e.values[2]);
    for (int k = 0; k < 3; ++k) {
      const Vec3d& v = e.vectors[k];
      EXPECT_NEAR(core::length(v), 1.0, 1e-12);
      EXPECT_LE(v[2], 0.0);
      for (int r = 0; r < 3; ++r) {
        const double av = m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
        EXPECT_NEAR(av, e.values[k] * v[r], 1e-12);
      }
    }
    EXPECT_NEAR(e.values[0] + e.values[1] + e.values[2], m[0] + m[4] + m[8], 1e-12);
  }
}

}  // namespace
