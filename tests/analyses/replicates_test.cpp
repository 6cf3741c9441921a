// The resample-and-fit loop every bootstrap shares, and its summary: answers in
// replicate order at any thread count, a throwing fit or a replicate without twins
// counted as failed, one rule on the replicate count for every bootstrap, and the two
// sets of interval fractions.
#include "analyses/replicates.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "analyses/axial_statistics.h"
#include "analyses/bootstrap.h"
#include "analyses/likelihood_fit.h"
#include "analyses/mixture_bootstrap.h"
#include "analyses/replicate_summary.h"
#include "analyses/two_tensor_bootstrap.h"
#include "samples/synthetic_sample.h"

namespace tavrin::analyses {
namespace {

core::TwinDataSet small_sample() {
  SampleRecipe recipe;
  recipe.grains = 12;
  recipe.seed = 4;
  return make_sample(recipe, random_tensor(4)).data;
}

// Each replicate's answer is its index and its planes; every third fit throws.
struct Answer {
  int index = -1;
  int planes = 0;
};

TEST(FitReplicates, AnswersInReplicateOrderAtAnyThreadCount) {
  const core::TwinDataSet data = small_sample();
  const auto fit = [](const core::TwinDataSet& sample, int r) {
    if (r % 3 == 2) throw std::runtime_error("no tensor");
    return Answer{r, sample.size()};
  };
  for (int jobs : {1, 2, 5}) {
    SCOPED_TRACE(jobs);
    const std::vector<Answer> found = fit_replicates<Answer>(data, BootstrapSettings{9, 7, jobs}, fit);
    ASSERT_EQ(found.size(), 9u);
    for (int r = 0; r < 9; ++r) {
      const Answer& a = found[static_cast<std::size_t>(r)];
      EXPECT_EQ(a.index, r % 3 == 2 ? -1 : r);
      if (a.index >= 0) {
        EXPECT_EQ(a.planes, resample_grains(data, 7, r).size());
      }
    }
  }
}

TEST(FitReplicates, SkipsAReplicateWithoutTwinnedPlanes) {
  core::TwinDataSet untwinned;
  for (int i = 0; i < small_sample().size(); ++i) {
    core::TwinPlane p = small_sample().plane(i);
    p.twinned = false;
    untwinned.add(p);
  }
  int fitted = 0;
  const std::vector<Answer> found = fit_replicates<Answer>(untwinned, BootstrapSettings{4, 1, 1},
                                                           [&](const core::TwinDataSet&, int r) {
                                                             ++fitted;
                                                             return Answer{r, 0};
                                                           });
  EXPECT_EQ(fitted, 0);
  for (const Answer& a : found) EXPECT_EQ(a.index, -1);
}

// Every bootstrap refuses fewer than one replicate with the same message.
TEST(FitReplicates, OneRuleOnTheReplicateCount) {
  const core::TwinDataSet data = small_sample();
  const std::vector<std::pair<const char*, std::function<void(int)>>> bootstraps = {
      {"loop", [&](int n) { fit_replicates<Answer>(data, BootstrapSettings{n, 1, 1}, [](auto&, int) { return Answer{}; }); }},
      {"classic", [&](int n) { bootstrap(data, core::InversionSettings{}, core::StressParameters{}, {n, 1, 1}); }},
      {"two tensors", [&](int n) { bootstrap_two_tensors(data, core::InversionSettings{}, TensorsResult{}, {n, 1, 1}); }},
      {"likelihood", [&](int n) { likelihood_bootstrap(data, core::LikelihoodParameters{}, {n, 1, 1}); }},
      {"mixture", [&](int n) { bootstrap_mixture(data, MixtureFit{}, {n, 1, 1}); }},
  };
  for (const auto& [name, run] : bootstraps) {
    for (int n : {0, -3}) {
      try {
        run(n);
        ADD_FAILURE() << name << " accepted " << n << " replicates";
      } catch (const core::InvalidInput& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Number of bootstrap replicates must be at least 1, found '" + std::to_string(n) + "'")
            << name;
      }
    }
  }
}

// The intervals read the quantiles at the fractions asked for: with values 0 .. 100 the
// quantile at fraction p is 100 p to rounding, and the two sets differ in the last bits.
TEST(SummarizeReplicates, IntervalsAtTheFractionsAskedFor) {
  std::vector<ReplicateFit> found(101);
  for (int r = 0; r < 101; ++r) {
    found[static_cast<std::size_t>(r)].ok = r != 50;
    found[static_cast<std::size_t>(r)].ratio = r;
    found[static_cast<std::size_t>(r)].threshold = -r;
    found[static_cast<std::size_t>(r)].axes = {core::Vector3{1, 0, 0}, core::Vector3{0, 1, 0}, core::Vector3{0, 0, -1}};
  }
  const core::PrincipalAxes centre = found[0].axes;
  const BootstrapResult levels = summarize_replicates(found, centre, kFractionsOfLevels);
  const BootstrapResult rounded = summarize_replicates(found, centre, kRoundedFractions);
  EXPECT_EQ(levels.failed, 1);
  EXPECT_EQ(levels.failed_replicates, std::vector<int>{50});
  EXPECT_EQ(levels.replicate_index.size(), 100u);
  EXPECT_NEAR(levels.ratio68.low, 16.0, 0.5);
  EXPECT_NEAR(levels.ratio95.high, 97.5, 0.5);
  EXPECT_NEAR(levels.threshold68.high, -16.0, 0.5);
  EXPECT_EQ(rounded.ratio95.low, quantile([&] {
              std::vector<double> v;
              for (int r = 0; r < 101; ++r)
                if (r != 50) v.push_back(r);
              return v;
            }(), 0.025));
  EXPECT_NE(levels.ratio68.low, rounded.ratio68.low);
  EXPECT_EQ(levels.cones[0].half_angle95_deg, 0.0);
}

}  // namespace
}  // namespace tavrin::analyses
