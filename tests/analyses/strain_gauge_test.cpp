// The strain gauge and the twin-density stress on worked cases: a uniaxial shortening
// measured on its twin sets comes back with its size and axis, the fit refuses too few
// sets and warns of fewer than enough, negative expected values are counted, the e-twin
// shear follows from the lattice, and a twin density gives the calibration's stress.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/strain_gauge.h"
#include "analyses/twin_density.h"
#include "samples/synthetic_sample.h"

namespace {

using namespace tavrin;
using core::Vec3d;

constexpr double kWidth = 200;  // micrometres

// A uniaxial shortening e along z at constant volume.
double predicted_shear(const core::TwinPlane& p, double e) {
  // 2 n.E.g with E = diag(e/2, e/2, -e).
  return 2 * (0.5 * e * p.pole[0] * p.glide[0] + 0.5 * e * p.pole[1] * p.glide[1] - e * p.pole[2] * p.glide[2]);
}

// The planes of a synthetic sample's grains, each twinned where the shortening shears it
// positively, its lamellae as thick as that shear needs (s sum(t) / W = the shear); where
// it shears it negatively, left out (keep_untwinned false) or kept untwinned, measuring 0.
core::TwinDataSet shortened_sample(int grains, double e, bool keep_untwinned) {
  analyses::SampleRecipe recipe;
  recipe.grains = grains;
  recipe.seed = 11;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(11));
  core::TwinDataSet out;
  for (int i = 0; i < s.data.size(); ++i) {
    core::TwinPlane p = s.data.plane(i);
    const double shear = predicted_shear(p, e);
    p.twinned = shear > 0;
    if (!p.twinned && !keep_untwinned) continue;
    p.measures.grain_width_um = kWidth;
    p.measures.lamellae = p.twinned ? 3 : 0;
    p.measures.thickness_um = p.twinned ? shear * kWidth / analyses::kEtwinShear : 0;
    out.add(p);
  }
  return out;
}

TEST(StrainGauge, AUniaxialShorteningComesBackFromItsTwinSets) {
  const core::TwinDataSet data = shortened_sample(30, 0.05, false);
  const analyses::StrainGauge g = analyses::strain_gauge(data);
  EXPECT_GE(g.twin_sets, 25);
  EXPECT_NEAR(-100 * g.strains[0], 5.0, 0.5);
  EXPECT_NEAR(100 * g.strains[2], 2.5, 0.25);
  EXPECT_LT(analyses::axial_angle_deg({static_cast<float>(g.axes[0][0]), static_cast<float>(g.axes[0][1]),
                                       static_cast<float>(g.axes[0][2])},
                                      {0, 0, -1}),
            5.0);
  EXPECT_EQ(g.negative_expected, 0);
  EXPECT_LT(g.residual, 1e-9);
  EXPECT_FALSE(g.warning);
}

// Untwinned planes measure 0 where the shortening would shear them negatively: the fit
// is pulled toward 0, its axis kept (docs/gauges.md says how far).
TEST(StrainGauge, UntwinnedPlanesMeasuringNothingShrinkTheStrain) {
  const analyses::StrainGauge g = analyses::strain_gauge(shortened_sample(40, 0.05, true));
  EXPECT_LT(-100 * g.strains[0], 4.0);
  EXPECT_GT(-100 * g.strains[0], 1.0);
  EXPECT_LT(analyses::axial_angle_deg({static_cast<float>(g.axes[0][0]), static_cast<float>(g.axes[0][1]),
                                       static_cast<float>(g.axes[0][2])},
                                      {0, 0, -1}),
            10.0);
}

TEST(StrainGauge, TooFewTwinSetsAreRefusedAndFewAreWarnedOf) {
  core::TwinDataSet all = shortened_sample(20, 0.05, false);
  const auto first = [&all](int n) {
    core::TwinDataSet d;
    for (int i = 0; i < n; ++i) d.add(all.plane(i));
    return d;
  };
  EXPECT_THROW(analyses::strain_gauge(first(4)), core::InvalidInput);
  const analyses::StrainGauge few = analyses::strain_gauge(first(12));
  ASSERT_TRUE(few.warning);
  EXPECT_NE(few.warning->find("Only 12 twin sets"), std::string::npos);
  // A twinned plane measured against the sense the others fix is a negative expected value.
  core::TwinDataSet against;
  for (int i = 0; i < all.size(); ++i) {
    core::TwinPlane p = all.plane(i);
    if (i == 0) p.glide = {-p.glide[0], -p.glide[1], -p.glide[2]};
    against.add(p);
  }
  EXPECT_EQ(analyses::strain_gauge(all).negative_expected, 0);
  EXPECT_GE(analyses::strain_gauge(against).negative_expected, 1);
}

TEST(StrainGauge, TheEtwinShearFollowsFromTheLattice) {
  EXPECT_NEAR(analyses::etwin_shear(4.990, 17.061), 0.6929, 0.0001);
  EXPECT_NEAR(analyses::etwin_shear(4.990, 17.061), analyses::kEtwinShear, 0.0005);
}

TEST(TwinDensity, GivesTheCalibrationsStressAtTheMedianDensity) {
  // Three grains at 100 twins per mm (one over two traverses), one at 25 and one at 400.
  const double twins[][2] = {{10, 0.1}, {5, 0.05}, {5, 0.05}, {20, 0.2}, {5, 0.2}, {40, 0.1}};
  const int grain[] = {1, 2, 2, 3, 4, 5};
  core::TwinDataSet data;
  for (int i = 0; i < 6; ++i) {
    core::TwinPlane p;
    p.identifier = i + 1;
    p.grain = grain[i];
    p.pole = {0, 0, 1};
    p.glide = {1, 0, 0};
    p.measures.traverse_twins = twins[i][0];
    p.measures.traverse_mm = twins[i][1];
    data.add(p);
  }
  const analyses::TwinDensity d = analyses::twin_density(data);
  ASSERT_EQ(d.grain_densities.size(), 5u);
  EXPECT_DOUBLE_EQ(d.grain_densities[1], 100.0);
  EXPECT_DOUBLE_EQ(d.median, 100.0);
  EXPECT_DOUBLE_EQ(d.stress_mpa, 195.0);
  EXPECT_DOUBLE_EQ(d.band_low_mpa, 97.0);
  EXPECT_DOUBLE_EQ(d.band_high_mpa, 293.0);
  EXPECT_THROW(analyses::twin_density(core::TwinDataSet()), core::InvalidInput);
}

}  // namespace
