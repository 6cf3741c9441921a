// Whole inversions: settings refused at the door, the observer told of every trial and
// step, and two different inversions run at once on two threads, each giving to the
// last bit what it gives alone.
#include "core/inversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "test_planes.h"

namespace tavrin::core {
namespace {

// A synthetic sample: planes of random orientation marked twinned where the true
// tensor's shear stress on them exceeds a threshold, with a few marks flipped as a
// misread plane would be.
TwinDataSet synthetic_sample(int n, unsigned seed, const StressParameters& truth, float threshold) {
  const TwinDataSet drawn = testing::random_planes(n, seed);
  std::vector<float> tau(static_cast<std::size_t>(n));
  MisfitEvaluator(drawn, 1).shear_stresses(truth, tau.data());
  std::mt19937 flips(seed + 1);
  TwinDataSet marked;
  for (int i = 0; i < n; ++i) {
    TwinPlane p = drawn.plane(i);
    p.twinned = (tau[i] > threshold) != (flips() % 25 == 0);
    marked.add(p);
  }
  return marked;
}

// Every number of a result as bits, in a fixed order.
std::vector<std::uint32_t> bits(const InversionResult& r) {
  std::vector<std::uint32_t> b;
  for (const Solution* s : {&r.search, &r.optimized}) {
    for (const float v : s->tensor.x) b.push_back(std::bit_cast<std::uint32_t>(v));
    b.push_back(std::bit_cast<std::uint32_t>(s->misfit));
    b.push_back(std::bit_cast<std::uint32_t>(s->threshold));
    b.push_back(static_cast<std::uint32_t>(s->rank));
  }
  b.push_back(static_cast<std::uint32_t>(r.twinned_needed));
  b.push_back(static_cast<std::uint32_t>(r.best_trial));
  for (const float v : r.shear) b.push_back(std::bit_cast<std::uint32_t>(v));
  for (const std::int32_t p : r.order) b.push_back(static_cast<std::uint32_t>(p));
  return b;
}

class CountingObserver : public ProgressObserver {
 public:
  void on_stage_begin(Stage, std::int32_t total) override {
    ++stages;
    totals += total;
  }
  void on_progress(std::int32_t) override { ++units; }
  void on_stage_end() override { ++ended; }
  int stages = 0, ended = 0;
  long totals = 0, units = 0;
};

struct Case {
  TwinDataSet data;
  InversionSettings settings;
};

std::vector<Case> two_inversions() {
  std::vector<Case> cases(2);
  cases[0].data = synthetic_sample(300, 1, StressParameters{{0.7f, -1.2f, 2.5f, 0.3f}}, 0.2f);
  cases[0].settings.mode = 1;
  cases[0].settings.trials = 3000;
  cases[0].settings.ipct = 90;
  cases[0].settings.seed = 7;
  cases[0].settings.max_steps = 500;
  cases[1].data = synthetic_sample(200, 2, StressParameters{{-0.4f, 2.0f, 1.0f, 0.7f}}, 0.15f);
  cases[1].settings.mode = 2;
  cases[1].settings.trials = 2000;
  cases[1].settings.ipct = 100;
  cases[1].settings.seed = 12345;
  cases[1].settings.max_steps = 400;
  cases[1].settings.record = SearchRecord{300, 45, 37, 7, 0.6f};
  return cases;
}

TEST(Inversion, TwoInversionsOnTwoThreadsGiveWhatEachGivesAlone) {
  const std::vector<Case> cases = two_inversions();
  const auto alone_0 = bits(invert(cases[0].data, cases[0].settings));
  const auto alone_1 = bits(invert(cases[1].data, cases[1].settings));
  ASSERT_NE(alone_0, alone_1);

  for (int round = 0; round < 3; ++round) {
    InversionResult together_0, together_1;
    CountingObserver seen_0, seen_1;
    std::thread a([&] { together_0 = invert(cases[0].data, cases[0].settings, &seen_0); });
    std::thread b([&] { together_1 = invert(cases[1].data, cases[1].settings, &seen_1); });
    a.join();
    b.join();
    ASSERT_EQ(bits(together_0), alone_0) << "round " << round;
    ASSERT_EQ(bits(together_1), alone_1) << "round " << round;
    // Each observer heard its own run only: every trial, then every step.
    EXPECT_EQ(seen_0.units, 3000 + 500);
    EXPECT_EQ(seen_1.units, 2000 + 400);
    EXPECT_EQ(seen_0.stages, 2);
    EXPECT_EQ(seen_0.ended, 2);
    EXPECT_EQ(seen_0.totals, 3000 + 500);
  }
}

// Both threads on the same data set, with different settings.
TEST(Inversion, OneDataSetSharedByTwoInversions) {
  const std::vector<Case> cases = two_inversions();
  InversionSettings other = cases[0].settings;
  other.seed = 99;
  other.ipct = 75;
  const auto alone_0 = bits(invert(cases[0].data, cases[0].settings));
  const auto alone_1 = bits(invert(cases[0].data, other));
  InversionResult together_0, together_1;
  std::thread a([&] { together_0 = invert(cases[0].data, cases[0].settings); });
  std::thread b([&] { together_1 = invert(cases[0].data, other); });
  a.join();
  b.join();
  EXPECT_EQ(bits(together_0), alone_0);
  EXPECT_EQ(bits(together_1), alone_1);
}

TEST(Inversion, SolutionsAreInTheReportsForm) {
  const std::vector<Case> cases = two_inversions();
  const InversionResult r = invert(cases[0].data, cases[0].settings);
  for (const Solution* s : {&r.search, &r.optimized}) {
    EXPECT_GE(s->tensor.ratio(), 0.0f);
    EXPECT_LE(s->tensor.ratio(), 1.0f);
  }
  // The shear stresses and order are those of the optimized tensor, the threshold that
  // of the place its rank names.
  ASSERT_EQ(r.order.size(), 300u);
  ASSERT_GE(r.optimized.rank, 1);
  EXPECT_EQ(r.shear[r.order[r.optimized.rank - 1]], r.optimized.threshold);
  for (std::size_t k = 1; k < r.order.size(); ++k) EXPECT_GE(r.shear[r.order[k - 1]], r.shear[r.order[k]]);
  EXPECT_EQ(r.twinned_needed, twinned_needed(cases[0].data.twinned_count(), 90));
}

TEST(Inversion, SettingsAreCheckedAtTheDoor) {
  const TwinDataSet data = testing::random_planes(10, 3);
  struct Bad {
    std::int32_t mode, trials;
  };
  for (const Bad b : {Bad{0, 10}, Bad{7, 10}, Bad{1, 0}, Bad{3, -5}}) {
    InversionSettings s;
    s.mode = b.mode;
    s.trials = b.trials;
    EXPECT_TRUE(s.problem().has_value()) << b.mode << " " << b.trials;
    EXPECT_THROW(invert(data, s), InvalidInput) << b.mode << " " << b.trials;
  }
  EXPECT_FALSE(InversionSettings{}.problem().has_value());
}

// A mode outside 1 .. 6 takes one record per trial: refused with fewer records than
// trials; otherwise every candidate has no angle and its record's ratio, and the best of
// them is the search's solution.
TEST(Inversion, RecordsPerTrialGiveTheirRatios) {
  const TwinDataSet data = testing::random_planes(40, 5);
  InversionSettings s;
  s.mode = 7;
  s.trials = 3;
  s.max_steps = 0;
  s.records_per_trial = {SearchRecord{0, 0, 0, 0, 0.25f}, SearchRecord{0, 0, 0, 0, 0.5f}};
  EXPECT_THROW(invert(data, s), InvalidInput);
  s.records_per_trial.push_back(SearchRecord{0, 0, 0, 0, 0.75f});
  const InversionResult r = invert(data, s);

  const MisfitEvaluator evaluator(data, r.twinned_needed);
  MisfitWorkspace w = evaluator.make_workspace();
  float best = 1e30f;
  float ratio = -1.0f;
  for (const SearchRecord& record : s.records_per_trial) {
    const float f = evaluator.evaluate(StressParameters{{-0.0f, -0.0f, -0.0f, record.ratio}}, w).value;
    if (!(f > best)) {
      best = f;
      ratio = record.ratio;
    }
  }
  EXPECT_EQ(r.search.misfit, best);
  EXPECT_EQ(r.search.tensor.ratio(), ratio);
}

}  // namespace
}  // namespace tavrin::core
