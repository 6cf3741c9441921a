// The bootstrap of two tensors: replicate tensors paired with the results by their axes
// (whatever order the replicate's separation gave them in), each tensor's cones about its
// own result, the same at any thread count.
#include "analyses/two_tensor_bootstrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analyses/axial_statistics.h"
#include "samples/synthetic_sample.h"

namespace tavrin::analyses {
namespace {

core::PrincipalAxes axes(float a, float b, float c, float ratio) {
  return core::principal_axes(core::StressParameters{{a, b, c, ratio}});
}

TEST(TwoTensorPairing, NearestAxesWhateverTheOrder) {
  const core::PrincipalAxes first = axes(0.1f, 0.4f, 0.2f, 0.5f);
  const core::PrincipalAxes second = axes(1.3f, 1.1f, 2.4f, 0.5f);
  const core::PrincipalAxes first_moved = axes(0.15f, 0.42f, 0.18f, 0.4f);
  const core::PrincipalAxes second_moved = axes(1.25f, 1.05f, 2.45f, 0.6f);
  struct Case {
    std::string name;
    core::PrincipalAxes a, b;
    bool swapped;
  } cases[] = {
      {"as found", first_moved, second_moved, false},
      {"found the other way round", second_moved, first_moved, true},
      {"identical to the results", first, second, false},
      {"identical, swapped", second, first, true},
  };
  for (const Case& c : cases) EXPECT_EQ(swapped_pairing(first, second, c.a, c.b), c.swapped) << c.name;
}

// Two events in the grains of one sample: a plane twinned when either tensor twinned it.
core::TwinDataSet two_events(const core::StressParameters& a, const core::StressParameters& b) {
  SampleRecipe recipe;
  recipe.grains = 60;
  recipe.noise_deg = 2.0;
  recipe.seed = 9;
  const SyntheticSample by_a = make_sample(recipe, a), by_b = make_sample(recipe, b);
  core::TwinDataSet data;
  for (int i = 0; i < by_a.data.size(); ++i) {
    core::TwinPlane p = by_a.data.plane(i);
    p.twinned = by_a.data.twinned(i) || by_b.data.twinned(i);
    data.add(p);
  }
  return data;
}

TEST(TwoTensorBootstrap, EachTensorItsOwnConesTheSameOnAnyThreads) {
  const core::StressParameters a = random_tensor(3), b = random_tensor(8);
  const core::TwinDataSet data = two_events(a, b);
  core::InversionSettings s;
  s.trials = 800;
  s.ipct = 90;
  s.seed = 11;
  const TensorsResult estimate = separate_tensors(data, s, TensorsWanted::Two, 2);
  ASSERT_EQ(estimate.tensors.size(), 2u);
  const std::array<BootstrapResult, 2> one = bootstrap_two_tensors(data, s, estimate, BootstrapSettings{12, 5, 1});
  const std::array<BootstrapResult, 2> two = bootstrap_two_tensors(data, s, estimate, BootstrapSettings{12, 5, 2});
  // The two results' sigma 1 axes are far apart: a replicate tensor paired with the wrong
  // result would widen that result's cone to about this angle.
  const double apart = axial_angle_deg(core::principal_axes(estimate.tensors[0].solution.tensor)[0],
                                       core::principal_axes(estimate.tensors[1].solution.tensor)[0]);
  ASSERT_GT(apart, 30.0);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("tensor " + std::to_string(k + 1));
    EXPECT_EQ(one[k].replicates, 12);
    EXPECT_LE(one[k].failed, 3);
    EXPECT_LT(one[k].cones[0].half_angle68_deg, apart / 2);
    EXPECT_EQ(one[k].replicate_ratio, two[k].replicate_ratio);
    EXPECT_EQ(one[k].cones[2].half_angle95_deg, two[k].cones[2].half_angle95_deg);
  }
  TensorsResult single = estimate;
  single.tensors.pop_back();
  EXPECT_THROW(bootstrap_two_tensors(data, s, single, BootstrapSettings{4, 5, 1}), core::InvalidInput);
}

}  // namespace
}  // namespace tavrin::analyses
