// The likelihood inversion: on samples of known stress with misclassified planes it finds
// the axes, R, the rate of misclassified planes and the threshold; it gives the same
// answer at any number of threads; its cones rest on the normal law of a turn.
#include "analyses/likelihood_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analyses/axial_statistics.h"
#include "samples/synthetic_sample.h"

namespace tavrin::analyses {
namespace {

core::InversionSettings search_settings() {
  core::InversionSettings s;
  s.trials = 2000;
  s.ipct = 90;
  s.seed = 7;
  return s;
}

// The threshold that marked the error-free sample: the shear stress below which 60% of
// the planes lie under the true tensor.
double true_threshold(const SampleRecipe& recipe, const core::StressParameters& truth) {
  SampleRecipe clean = recipe;
  clean.flipped_fraction = 0.0;
  clean.noise_deg = 0.0;
  const SyntheticSample s = make_sample(clean, truth);
  core::LikelihoodParameters p;
  p.axes = core::axes_of(truth);
  p.ratio = truth.x[3];
  const core::TwinLikelihood likelihood(s.data);
  double lowest_twinned = 1.0;
  for (int i = 0; i < s.data.size(); ++i)
    if (s.data.twinned(i)) lowest_twinned = std::min(lowest_twinned, likelihood.shear_stress(p, i));
  return lowest_twinned;
}

TEST(LikelihoodFit, FindsTheStressOfContaminatedSamples) {
  struct Case {
    double flipped;
    std::int64_t seed;
  } cases[] = {{0.0, 21}, {0.05, 22}, {0.15, 23}, {0.15, 25}};
  for (const Case& c : cases) {
    SampleRecipe recipe;
    recipe.grains = 80;
    recipe.noise_deg = 2.0;
    recipe.flipped_fraction = c.flipped;
    recipe.seed = c.seed;
    const core::StressParameters truth = random_tensor(c.seed);
    const SyntheticSample sample = make_sample(recipe, truth);
    const core::InversionSettings settings = search_settings();
    const core::Solution own = core::invert(sample.data, settings).optimized;
    const LikelihoodFitResult fit = fit_likelihood(sample.data, likelihood_starts(sample.data, settings, own, 1), 1);
    const core::PrincipalAxes found = core::principal_axes(fit.solution.tensor);
    SCOPED_TRACE(testing::Message() << "flipped " << c.flipped << " seed " << c.seed);
    EXPECT_LE(axial_angle_deg(found[0], sample.truth_axes[0]), 8.0);
    EXPECT_LE(axial_angle_deg(found[2], sample.truth_axes[2]), 8.0);
    EXPECT_NEAR(fit.parameters.ratio, truth.x[3], 0.15);
    EXPECT_NEAR(fit.parameters.misclassified, static_cast<double>(sample.flipped) / sample.data.size(), 0.05);
    EXPECT_NEAR(fit.parameters.threshold / true_threshold(recipe, truth), 1.0, 0.15);
    EXPECT_GT(fit.parameters.spread, 0.0);
    // The threshold written for the report is the fitted one; the rank counts the planes
    // at or above it.
    EXPECT_FLOAT_EQ(fit.solution.threshold, static_cast<float>(fit.parameters.threshold));
    EXPECT_GT(fit.solution.rank, 0);
    EXPECT_LT(fit.solution.rank, sample.data.size());
  }
}

// On planes that a tensor separates exactly, eps heads for its bound and the fit ends at a
// kink there; the descent must stop rather than halve its steps on (it once took 15
// evaluations a step for gains below 1e-9, and 600 evaluations for a sample of 300 planes).
TEST(LikelihoodFit, StopsWhereASeparableSampleLeavesNothingToGain) {
  SampleRecipe recipe;
  recipe.grains = 100;
  recipe.noise_deg = 0.0;
  recipe.flipped_fraction = 0.0;
  recipe.seed = 41;
  const SyntheticSample sample = make_sample(recipe, random_tensor(41));
  const core::InversionSettings settings = search_settings();
  const core::Solution own = core::invert(sample.data, settings).optimized;
  const LikelihoodFitResult fit = fit_likelihood(sample.data, likelihood_starts(sample.data, settings, own, 1), 1);
  EXPECT_LT(fit.parameters.misclassified, 1e-4);
  EXPECT_LE(fit.evaluations, 120 * static_cast<int>(fit.start_log_likelihoods.size()));
}

TEST(LikelihoodFit, SameAnswerAtAnyNumberOfThreads) {
  SampleRecipe recipe;
  recipe.grains = 40;
  recipe.noise_deg = 2.0;
  recipe.flipped_fraction = 0.1;
  recipe.seed = 31;
  const SyntheticSample sample = make_sample(recipe, random_tensor(31));
  core::InversionSettings settings = search_settings();
  settings.trials = 500;
  const core::Solution own = core::invert(sample.data, settings).optimized;
  const LikelihoodFitResult one = fit_likelihood(sample.data, likelihood_starts(sample.data, settings, own, 1), 1);
  const LikelihoodFitResult two = fit_likelihood(sample.data, likelihood_starts(sample.data, settings, own, 2), 2);
  EXPECT_EQ(one.solution.tensor, two.solution.tensor);
  EXPECT_EQ(one.log_likelihood, two.log_likelihood);
  EXPECT_EQ(one.start_log_likelihoods, two.start_log_likelihoods);
  const BootstrapResult b1 =
      likelihood_bootstrap(sample.data, one.parameters, BootstrapSettings{8, 5, 1}, one.start_maxima);
  const BootstrapResult b2 =
      likelihood_bootstrap(sample.data, one.parameters, BootstrapSettings{8, 5, 2}, one.start_maxima);
  ASSERT_EQ(b1.replicate_axes.size(), b2.replicate_axes.size());
  for (std::size_t r = 0; r < b1.replicate_axes.size(); ++r) EXPECT_EQ(b1.replicate_axes[r], b2.replicate_axes[r]);
  EXPECT_EQ(b1.cones[0].half_angle95_deg, b2.cones[0].half_angle95_deg);
  EXPECT_EQ(b1.threshold95.low, b2.threshold95.low);
}

// The bootstrap of the fit: on samples of 80 grains its 95% cones hold the true axes of
// most samples, and they are wider than its 68% cones. Six samples, 40 replicates each.
TEST(LikelihoodFit, BootstrapConesHoldTheTruth) {
  int held = 0, axes = 0;
  for (std::int64_t seed : {41, 42, 43, 44, 45, 46}) {
    SampleRecipe recipe;
    recipe.grains = 80;
    recipe.noise_deg = 2.0;
    recipe.flipped_fraction = seed % 2 == 0 ? 0.05 : 0.15;
    recipe.seed = seed;
    const SyntheticSample sample = make_sample(recipe, random_tensor(seed));
    const core::InversionSettings settings = search_settings();
    const core::Solution own = core::invert(sample.data, settings).optimized;
    const LikelihoodFitResult fit = fit_likelihood(sample.data, likelihood_starts(sample.data, settings, own, 0), 0);
    const BootstrapResult b =
        likelihood_bootstrap(sample.data, fit.parameters, BootstrapSettings{40, seed, 0}, fit.start_maxima);
    EXPECT_EQ(b.failed, 0);
    EXPECT_EQ(b.replicate_axes.size(), 40u);
    const core::PrincipalAxes found = core::principal_axes(fit.solution.tensor);
    for (int k : {0, 2}) {
      EXPECT_GE(b.cones[k].half_angle95_deg, b.cones[k].half_angle68_deg);
      ++axes;
      if (axial_angle_deg(found[k], sample.truth_axes[k]) <= b.cones[k].half_angle95_deg) ++held;
    }
    EXPECT_LE(b.ratio95.low, fit.parameters.ratio);
    EXPECT_GE(b.ratio95.high, fit.parameters.ratio);
  }
  EXPECT_GE(held, 10) << held << " of " << axes;
}

TEST(LikelihoodFit, RefusesDataWithoutPlanesOrStartsOrAFiniteMaximum) {
  const core::TwinDataSet empty;
  EXPECT_THROW(fit_likelihood(empty, {core::Solution{}}, 1), core::InvalidInput);
  SampleRecipe recipe;
  recipe.grains = 5;
  EXPECT_THROW(fit_likelihood(make_sample(recipe, random_tensor(1)).data, {}, 1), core::InvalidInput);
  // A start that is not a number gives no maximum; beside a sound start it is passed over.
  const core::TwinDataSet data = make_sample(recipe, random_tensor(1)).data;
  core::Solution broken;
  broken.tensor.x = {std::nanf(""), 0.0f, 0.0f, 0.5f};
  EXPECT_THROW(fit_likelihood(data, {broken}, 1), core::InvalidInput);
  core::Solution sound;
  sound.tensor = random_tensor(1);
  const LikelihoodFitResult fit = fit_likelihood(data, {broken, sound}, 1);
  EXPECT_EQ(fit.start, 1);
  EXPECT_TRUE(std::isfinite(fit.log_likelihood));
}

// The radius of a normal pair: with equal variances s^2 the Rayleigh law,
// s sqrt(-2 ln(1 - p)); with one variance 0, the two-sided quantile of one normal.
TEST(LikelihoodFit, RadiusOfANormalPairFollowsItsLaw) {
  struct Case {
    double c00, c01, c11, level, expected;
  } cases[] = {
      {1.0, 0.0, 1.0, 0.68, std::sqrt(-2.0 * std::log(0.32))},
      {4.0, 0.0, 4.0, 0.95, 2.0 * std::sqrt(-2.0 * std::log(0.05))},
      {1.0, 0.0, 0.0, 0.95, 1.959964},
      {0.5, 0.5, 0.5, 0.68, 0.994458},  // rank one along the diagonal: variance 1
      {0.0, 0.0, 0.0, 0.95, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(normal_pair_radius(c.c00, c.c01, c.c11, c.level), c.expected, 2e-3 * (1.0 + c.expected))
        << c.c00 << " " << c.c01 << " " << c.c11 << " " << c.level;
  }
}

}  // namespace
}  // namespace tavrin::analyses
