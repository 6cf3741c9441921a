// The model bootstrap that widens the likelihood's cones: the wider cone wins per axis
// and level, twin states are drawn from the fitted probabilities, and the widened cones
// are the same for a seed at any number of threads.
#include "analyses/model_bootstrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analyses/bootstrap.h"
#include "analyses/likelihood_fit.h"
#include "samples/synthetic_sample.h"

namespace tavrin::analyses {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Per axis and level the wider cone: the grain bootstrap's where the model's replicates
// spread less (it is left alone), the model's where they spread further, the one with a
// size where the other has none.
TEST(ModelBootstrap, TheWiderConeWinsPerAxisAndLevel) {
  struct Case {
    const char* name;
    Cone grains, model, expected;
  } cases[] = {
      {"model narrower: grain cone kept", {3.0, 6.0}, {2.0, 5.0}, {3.0, 6.0}},
      {"model wider: widened", {3.0, 6.0}, {4.5, 11.0}, {4.5, 11.0}},
      {"equal", {3.0, 6.0}, {3.0, 6.0}, {3.0, 6.0}},
      {"wider at one level only", {3.0, 12.0}, {4.0, 7.0}, {4.0, 12.0}},
      {"model without size", {3.0, 6.0}, {kNaN, kNaN}, {3.0, 6.0}},
      {"grains without size", {kNaN, kNaN}, {2.0, 5.0}, {2.0, 5.0}},
  };
  for (const Case& c : cases) {
    const std::array<Cone, 3> out = wider_cones({c.grains, c.grains, c.grains}, {c.model, Cone{}, c.model});
    EXPECT_EQ(out[0].half_angle68_deg, c.expected.half_angle68_deg) << c.name;
    EXPECT_EQ(out[0].half_angle95_deg, c.expected.half_angle95_deg) << c.name;
    // An axis whose model cone is zero keeps the grain cone (or its lack of a size).
    if (!std::isnan(c.grains.half_angle95_deg)) EXPECT_EQ(out[1].half_angle95_deg, c.grains.half_angle95_deg) << c.name;
    EXPECT_EQ(out[2].half_angle68_deg, out[0].half_angle68_deg) << c.name;
  }
  const std::array<Cone, 3> none = wider_cones({Cone{kNaN, kNaN}, Cone{kNaN, kNaN}, Cone{kNaN, kNaN}},
                                               {Cone{kNaN, kNaN}, Cone{kNaN, kNaN}, Cone{kNaN, kNaN}});
  EXPECT_TRUE(std::isnan(none[0].half_angle95_deg));
}

// States drawn from the model: with no misclassified planes and a sharp threshold the
// planes above tau_c twin and those below do not; with eps = 0.5 the states are coin
// tosses whatever the stress; a stream gives the same states again, another stream
// other states.
TEST(ModelBootstrap, DrawsTwinStatesFromTheFittedProbabilities) {
  SampleRecipe recipe;
  recipe.grains = 200;
  recipe.seed = 4;
  const core::StressParameters truth = random_tensor(4);
  const core::TwinDataSet data = make_sample(recipe, truth).data;
  core::LikelihoodParameters p;
  p.axes = core::axes_of(truth);
  p.ratio = truth.x[3];
  p.threshold = 0.05;
  p.spread = 1.0e-9;
  p.misclassified = 0.0;
  const core::TwinLikelihood likelihood(data);
  const core::TwinDataSet sharp = draw_twin_states(data, p, 9, 0);
  ASSERT_EQ(sharp.size(), data.size());
  for (int i = 0; i < data.size(); ++i) {
    EXPECT_EQ(sharp.twinned(i), likelihood.shear_stress(p, i) >= p.threshold) << "plane " << i;
    EXPECT_EQ(sharp.grain(i), data.grain(i));
  }

  p.misclassified = 0.5;
  const core::TwinDataSet coin = draw_twin_states(data, p, 9, 0);
  EXPECT_NEAR(static_cast<double>(coin.twinned_count()) / data.size(), 0.5, 0.06);
  const core::TwinDataSet again = draw_twin_states(data, p, 9, 0);
  const core::TwinDataSet other = draw_twin_states(data, p, 9, 1);
  int same = 0, differ = 0;
  for (int i = 0; i < data.size(); ++i) {
    same += again.twinned(i) == coin.twinned(i) ? 1 : 0;
    differ += other.twinned(i) != coin.twinned(i) ? 1 : 0;
  }
  EXPECT_EQ(same, data.size());
  EXPECT_GT(differ, data.size() / 4);
}

// The likelihood's bootstrap on a sample with a quarter of its planes misclassified:
// its cones are never narrower than the grain replicates' own and, there, wider on some
// axis; they are the same for a seed at one and at two threads, and differ for another
// seed.
TEST(ModelBootstrap, WidensTheLikelihoodsConesTheSameAtAnyThreadCount) {
  SampleRecipe recipe;
  recipe.grains = 60;
  recipe.noise_deg = 2.0;
  recipe.flipped_fraction = 0.25;
  recipe.seed = 52;
  const SyntheticSample sample = make_sample(recipe, random_tensor(52));
  core::InversionSettings settings;
  settings.trials = 1000;
  settings.ipct = 90;
  settings.seed = 7;
  const core::Solution own = core::invert(sample.data, settings).optimized;
  const LikelihoodFitResult fit = fit_likelihood(sample.data, likelihood_starts(sample.data, settings, own, 1), 1);
  ASSERT_EQ(fit.starts.size(), 3u);
  const BootstrapResult one = likelihood_bootstrap(sample.data, fit, BootstrapSettings{30, 5, 1});
  const BootstrapResult two = likelihood_bootstrap(sample.data, fit, BootstrapSettings{30, 5, 2});
  const BootstrapResult other = likelihood_bootstrap(sample.data, fit, BootstrapSettings{30, 6, 2});
  EXPECT_EQ(one.cone_method, ConeMethod::WiderOfGrainAndModel);
  bool widened = false, moved = false;
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(one.cones[k].half_angle68_deg, one.grain_cones[k].half_angle68_deg);
    EXPECT_GE(one.cones[k].half_angle95_deg, one.grain_cones[k].half_angle95_deg);
    widened = widened || one.cones[k].half_angle95_deg > one.grain_cones[k].half_angle95_deg;
    EXPECT_EQ(one.cones[k].half_angle68_deg, two.cones[k].half_angle68_deg);
    EXPECT_EQ(one.cones[k].half_angle95_deg, two.cones[k].half_angle95_deg);
    EXPECT_EQ(one.grain_cones[k].half_angle95_deg, two.grain_cones[k].half_angle95_deg);
    moved = moved || other.cones[k].half_angle95_deg != one.cones[k].half_angle95_deg;
  }
  EXPECT_TRUE(widened);
  EXPECT_TRUE(moved);
}

// The classic bootstrap's cones are the grain replicates' own.
TEST(ModelBootstrap, LeavesTheClassicBootstrapAlone) {
  SampleRecipe recipe;
  recipe.grains = 30;
  recipe.seed = 3;
  const SyntheticSample sample = make_sample(recipe, random_tensor(3));
  core::InversionSettings settings;
  settings.trials = 300;
  const core::Solution own = core::invert(sample.data, settings).optimized;
  const BootstrapResult b = bootstrap(sample.data, settings, own.tensor, BootstrapSettings{10, 3, 1});
  EXPECT_EQ(b.cone_method, ConeMethod::GrainBootstrap);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b.cones[k].half_angle95_deg, b.grain_cones[k].half_angle95_deg);
}

}  // namespace
}  // namespace tavrin::analyses
