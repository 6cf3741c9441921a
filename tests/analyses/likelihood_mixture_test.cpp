// Two events by the likelihood mixture: on samples made from two known tensors it finds
// both, with the model they were made with, and the criterion says two; on a sample of one
// event with misclassified planes the criterion says one.
#include "analyses/likelihood_mixture.h"

#include "analyses/mixture_bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analyses/axial_statistics.h"
#include "core/misfit.h"
#include "samples/synthetic_sample.h"

namespace tavrin::analyses {
namespace {

// The same grains, with the same measurement error, marked by two tensors: both on every
// grain, a plane twinned when either twinned it; with populations, the first half of the
// grains answer to the first tensor and the rest to the second.
core::TwinDataSet two_event_sample(const core::StressParameters& a, const core::StressParameters& b,
                                   core::MixtureModel model, std::int64_t seed) {
  SampleRecipe recipe;
  recipe.grains = 80;
  recipe.noise_deg = 2.0;
  recipe.seed = seed;
  const SyntheticSample by_a = make_sample(recipe, a), by_b = make_sample(recipe, b);
  core::TwinDataSet data;
  for (int i = 0; i < by_a.data.size(); ++i) {
    core::TwinPlane p = by_a.data.plane(i);
    if (model == core::MixtureModel::SharedGrains) p.twinned = by_a.data.twinned(i) || by_b.data.twinned(i);
    else p.twinned = p.grain <= recipe.grains / 2 ? by_a.data.twinned(i) : by_b.data.twinned(i);
    data.add(p);
  }
  return data;
}

double axis_error(const core::StressParameters& found, const core::StressParameters& truth, int axis) {
  return axial_angle_deg(core::principal_axes(found)[static_cast<std::size_t>(axis)],
                         core::principal_axes(truth)[static_cast<std::size_t>(axis)]);
}

core::InversionSettings search_settings() {
  core::InversionSettings s;
  s.trials = 2000;
  s.ipct = 90;
  s.seed = 11;
  return s;
}

TEST(LikelihoodMixture, BothTensorsOfTwoEventsAreFoundInEitherModel) {
  const core::StressParameters a = random_tensor(3), b = random_tensor(8);
  ASSERT_GE(axis_error(a, b, 0), 45.0);
  struct Case {
    const char* name;
    core::MixtureModel model;
  } cases[] = {
      {"both events on every grain", core::MixtureModel::SharedGrains},
      {"two populations of grains", core::MixtureModel::Populations},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::TwinDataSet data = two_event_sample(a, b, c.model, 21);
    const LikelihoodTensors r = likelihood_tensors(data, search_settings(), TensorsWanted::Automatic, 2);
    EXPECT_EQ(r.tensors, 2) << r.statement;
    EXPECT_EQ(r.model, c.model) << r.statement;
    EXPECT_EQ(r.statement.rfind("Two tensors are warranted, ", 0), 0u) << r.statement;
    ASSERT_TRUE(r.shared && r.populations);
    const MixtureFit& m = better_mixture(r);
    EXPECT_LT(m.score, r.score_single);
    const core::StressParameters& f0 = m.solutions[0].tensor;
    const core::StressParameters& f1 = m.solutions[1].tensor;
    const bool swap = axis_error(f0, b, 0) + axis_error(f1, a, 0) < axis_error(f0, a, 0) + axis_error(f1, b, 0);
    const core::StressParameters& to_a = swap ? f1 : f0;
    const core::StressParameters& to_b = swap ? f0 : f1;
    for (int axis : {0, 2}) {
      EXPECT_LT(axis_error(to_a, a, axis), 10.0) << "first tensor, axis " << axis;
      EXPECT_LT(axis_error(to_b, b, axis), 10.0) << "second tensor, axis " << axis;
    }
    // The misclassified share is small: the pair explains nearly every plane.
    EXPECT_LT(m.parameters.misclassified, 0.05);
  }
}

TEST(LikelihoodMixture, OneEventWithMisclassifiedPlanesNeedsOneTensor) {
  SampleRecipe recipe;
  recipe.grains = 80;
  recipe.noise_deg = 2.0;
  recipe.flipped_fraction = 0.05;
  recipe.seed = 31;
  const SyntheticSample s = make_sample(recipe, random_tensor(5));
  // Asked for two, the pair is given, and the verdict says one suffices.
  const LikelihoodTensors r = likelihood_tensors(s.data, search_settings(), TensorsWanted::Two, 2);
  EXPECT_EQ(r.tensors, 2);
  ASSERT_TRUE(r.shared && r.populations);
  EXPECT_GE(better_mixture(r).score, r.score_single);
  EXPECT_EQ(r.statement.rfind("One tensor suffices: ", 0), 0u) << r.statement;
  EXPECT_LT(axis_error(r.single.solution.tensor, s.truth, 0), 5.0);
}

// Fitted from the true pair given in the wrong order, the mixture puts first the tensor
// that twins more planes; each bootstrap replicate is paired with its own tensor, so the
// cones stay narrow although both tensors come out of every refit.
TEST(LikelihoodMixture, BootstrapPairsEachReplicateWithItsTensor) {
  const core::StressParameters a = random_tensor(3), b = random_tensor(8);
  const core::TwinDataSet data = two_event_sample(a, b, core::MixtureModel::SharedGrains, 22);
  std::array<core::Solution, 2> truth;
  truth[0].tensor = b;
  truth[1].tensor = a;
  truth[0].threshold = truth[1].threshold = 0.1f;
  const MixtureFit m = fit_mixture(data, core::MixtureModel::SharedGrains, {truth}, 1);
  int above[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    std::vector<float> shear(static_cast<std::size_t>(data.size()) + core::TwinDataSet::kRowPadding);
    core::MisfitEvaluator(data, 0).shear_stresses(m.solutions[k].tensor, shear.data());
    for (int i = 0; i < data.size(); ++i) above[k] += data.twinned(i) && shear[i] >= m.solutions[k].threshold;
  }
  EXPECT_GE(above[0], above[1]);

  const std::array<BootstrapResult, 2> spread = bootstrap_mixture(data, m, BootstrapSettings{12, 5, 2});
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(spread[k].failed, 0);
    EXPECT_LT(spread[k].cones[0].half_angle68_deg, 10.0);
    EXPECT_LT(spread[k].cones[2].half_angle68_deg, 10.0);
  }
  try {
    bootstrap_mixture(data, m, BootstrapSettings{0, 5, 1});
    ADD_FAILURE() << "no replicate was accepted";
  } catch (const core::InvalidInput& e) {
    EXPECT_STREQ(e.what(), "Number of bootstrap replicates must be at least 1, found '0'");
  }
}

}  // namespace
}  // namespace tavrin::analyses
