// Restarts: the run's own seed first, the best kept, the count of close restarts, and
// the same result at any thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analyses/restarts.h"
#include "samples/synthetic_sample.h"

namespace {

using namespace tavrin;

TEST(Restarts, CloseLimitHasAFloorForAZeroMisfit) {
  struct Case {
    float best;
    double limit;
  } cases[] = {{0.0f, 1.0e-4}, {2.0f, 2.02}, {0.005f, 0.005 + 1.0e-4}, {0.02f, 0.02 + 2.0e-4}};
  for (const Case& c : cases) EXPECT_NEAR(analyses::close_misfit_limit(c.best), c.limit, 1e-7) << c.best;
}

TEST(Restarts, KeepTheBestAndCountTheCloseOnes) {
  analyses::SampleRecipe recipe;
  recipe.grains = 40;
  recipe.flipped_fraction = 0.1;
  recipe.noise_deg = 3.0;
  recipe.seed = 21;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(21));
  core::InversionSettings settings;
  settings.trials = 300;
  settings.max_steps = 60;
  settings.seed = 17;
  const analyses::RestartsResult one = analyses::run_restarts(s.data, settings, 6, 1);

  // Restart 0 is the plain run.
  EXPECT_EQ(one.seeds[0], 17);
  EXPECT_EQ(one.solutions[0].tensor, core::invert(s.data, settings).optimized.tensor);
  // The best is the lowest misfit, the first of equal ones, and its whole result is kept.
  for (int k = 0; k < 6; ++k) {
    EXPECT_LE(one.solutions[one.best_index].misfit, one.solutions[k].misfit);
    if (k < one.best_index) {
      EXPECT_LT(one.solutions[one.best_index].misfit, one.solutions[k].misfit);
    }
  }
  EXPECT_EQ(one.best.optimized.tensor, one.solutions[one.best_index].tensor);
  // Close: within 1% of the best misfit, or 0.0001 where that is more (the rule as the
  // summary states it, counted here without the code's own limit).
  const double best = one.solutions[one.best_index].misfit;
  int close = 0;
  for (const core::Solution& sol : one.solutions) close += sol.misfit <= best + std::max(0.01 * best, 1.0e-4);
  EXPECT_EQ(one.close, close);
  EXPECT_GE(one.close, 1);

  for (int jobs : {2, 3}) {
    SCOPED_TRACE(std::to_string(jobs) + " threads");
    const analyses::RestartsResult r = analyses::run_restarts(s.data, settings, 6, jobs);
    EXPECT_EQ(r.seeds, one.seeds);
    EXPECT_EQ(r.best_index, one.best_index);
    EXPECT_EQ(r.close, one.close);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.solutions[k].tensor, one.solutions[k].tensor);
  }
  EXPECT_THROW(analyses::run_restarts(s.data, settings, 0, 1), core::InvalidInput);

}

}  // namespace
