// The screen that spares a search or an optimizer the plane order of a candidate
// proven no better than its best: its bounds hold the exact misfit and threshold on
// random tensors over data sets with equal shear stresses, every count of twinned
// planes the walk may need, ratios far outside 0 .. 1 and values that are not numbers;
// it proves what it claims and nothing else; and the searches and the optimizer give
// the same results to the last bit with it and without it (the optimizer also as when
// it evaluates every step for a trace).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/misfit.h"
#include "core/optimizer.h"
#include "core/search.h"
#include "test_planes.h"

namespace tavrin::core {
namespace {

using testing::random_planes;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The bits of a tensor's parameters, which a candidate that is not a number still has.
std::vector<std::uint32_t> bits(const StressParameters& t) {
  return {bits(t.x[0]), bits(t.x[1]), bits(t.x[2]), bits(t.x[3])};
}

// n planes drawn from a few orientations, each repeated many times with its own twin
// state: equal shear stresses at every tensor, twinned and untwinned ones among them,
// and at the threshold.
TwinDataSet repeated_planes(int n, int orientations, unsigned seed) {
  const TwinDataSet few = random_planes(orientations, seed);
  std::mt19937 gen(seed);
  TwinDataSet data;
  for (int i = 0; i < n; ++i) {
    TwinPlane p = few.plane(static_cast<int>(gen() % static_cast<unsigned>(orientations)));
    p.identifier = i + 1;
    p.twinned = gen() % 2 == 0;
    data.add(p);
  }
  return data;
}

TwinDataSet with_twin_state(const TwinDataSet& d, bool twinned) {
  TwinDataSet data;
  for (int i = 0; i < d.size(); ++i) {
    TwinPlane p = d.plane(i);
    p.twinned = twinned;
    data.add(p);
  }
  return data;
}

struct ScreenSet {
  std::string name;
  TwinDataSet data;
};

std::vector<ScreenSet> screen_sets() {
  return {{"random_450", random_planes(450, 3)},
          {"repeated_450", repeated_planes(450, 12, 5)},
          {"repeated_37", repeated_planes(37, 3, 8)},
          {"random_5", random_planes(5, 9)},
          {"one_plane", random_planes(1, 4)},
          {"all_twinned", with_twin_state(random_planes(40, 6), true)},
          {"none_twinned", with_twin_state(random_planes(40, 6), false)},
          {"no_plane", TwinDataSet{}}};
}

// Counts of twinned planes the walk needs: none (acts as one), one, a share, all of
// them, and more than there are (the walk never stops).
std::vector<std::int32_t> needed_counts(int twinned) {
  return {0, 1, 2, twinned / 2, twinned * 9 / 10, twinned - 1, twinned, twinned + 1, 1000000000};
}

// Random tensors with ratios inside and outside 0 .. 1, then some the screen must leave
// alone or must scale to: not numbers, infinite, huge.
std::vector<StressParameters> screen_tensors(int random_count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> angle(-3.2f, 6.4f), ratio(-1.5f, 2.5f);
  std::vector<StressParameters> t;
  for (int k = 0; k < random_count; ++k) t.push_back({{angle(gen), angle(gen), angle(gen), ratio(gen)}});
  for (float r : {0.0f, 0.5f, 1.0f, 1e20f, -1e20f, 1e30f, 3e38f, kInf, kNaN}) t.push_back({{0.0f, 0.0f, 0.0f, r}});
  t.push_back({{kNaN, 0.3f, 0.2f, 0.5f}});
  t.push_back({{0.7f, kInf, 0.2f, 0.5f}});
  return t;
}

bool ordinary(const StressParameters& t) { return std::abs(t.x[3]) <= 3.0f && std::isfinite(t.x[0] + t.x[1] + t.x[2]); }

TEST(MisfitScreen, BoundsHoldTheExactMisfitAndThreshold) {
  const std::vector<StressParameters> tensors = screen_tensors(400, 11);
  int checked = 0;
  for (const ScreenSet& set : screen_sets()) {
    for (const std::int32_t needed : needed_counts(set.data.twinned_count())) {
      const MisfitEvaluator evaluator(set.data, needed);
      MisfitWorkspace w = evaluator.make_workspace();
      const bool stops = (needed < 1 ? 1 : needed) <= set.data.twinned_count();
      for (std::size_t k = 0; k < tensors.size(); ++k) {
        const StressParameters& t = tensors[k];
        const Misfit m = evaluator.evaluate(t, w);
        const std::string where = set.name + " needed=" + std::to_string(needed) + " tensor " + std::to_string(k);
        for (const int halvings : {0, 1, 3, 8, 20, 64}) {
          const MisfitBounds b = evaluator.bounds(t, w, halvings);
          if (!b.known) {
            // Only a tensor the evaluation cannot bound is left unknown.
            EXPECT_FALSE(ordinary(t)) << where;
            continue;
          }
          ++checked;
          EXPECT_LE(b.low, m.value) << where << " halvings " << halvings;
          EXPECT_GE(b.high, m.value) << where << " halvings " << halvings;
          if (!stops) continue;
          EXPECT_LE(b.threshold_low, m.threshold) << where << " halvings " << halvings;
          EXPECT_GE(b.threshold_high, m.threshold) << where << " halvings " << halvings;
          // Halved to the end, the bracket closes on the threshold, and the bounds on the
          // misfit close to the rounding: the screen can prove what is not close.
          if (halvings == 64 && ordinary(t)) {
            EXPECT_LT(b.threshold_high - b.threshold_low, 1e-4) << where;
            EXPECT_LT(b.high - b.low, 0.02 + 1e-3 * std::abs(m.value)) << where;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 20000);
}

TEST(MisfitScreen, ProvesOnlyWhatHolds) {
  const std::vector<StressParameters> tensors = screen_tensors(200, 12);
  for (const ScreenSet& set : screen_sets()) {
    for (const std::int32_t needed : needed_counts(set.data.twinned_count())) {
      const MisfitEvaluator evaluator(set.data, needed);
      MisfitWorkspace w = evaluator.make_workspace();
      for (std::size_t k = 0; k < tensors.size(); ++k) {
        const StressParameters& t = tensors[k];
        const float f = evaluator.evaluate(t, w).value;
        const std::string where = set.name + " needed=" + std::to_string(needed) + " tensor " + std::to_string(k);
        const float limits[] = {f - 1.0f,  f - 0.01f, f - 1e-4f, std::nextafter(f, -kInf), f,   std::nextafter(f, kInf),
                                f + 1e-4f, f + 1.0f,  -kInf,     kInf,                     kNaN, -1e30f};
        for (const float limit : limits) {
          if (evaluator.certainly_above(t, limit, w)) {
            EXPECT_GT(f, limit) << where << " limit " << limit;
          }
          if (evaluator.certainly_above(t, limit, w, true)) {
            EXPECT_GE(f, limit) << where << " limit " << limit;
          }
        }
        // A candidate well above the limit is proven so; one that is not a number never.
        if (ordinary(t)) {
          EXPECT_TRUE(evaluator.certainly_above(t, f - 0.05f - 0.01f * std::abs(f), w)) << where;
        }
        if (f != f) {
          EXPECT_FALSE(evaluator.certainly_above(t, -kInf, w, true)) << where;
        }
      }
    }
  }
}

// A source of random candidates, with some that are not numbers among them: a best
// that is not a number makes every later candidate an improvement.
class MixedSource : public CandidateSource {
 public:
  MixedSource(unsigned seed, int odd_every) : gen_(seed), odd_every_(odd_every) {}
  StressParameters next() override {
    ++count_;
    if (odd_every_ > 0 && count_ % odd_every_ == 0) return StressParameters{{0.1f, 0.2f, 0.3f, kNaN}};
    return StressParameters{{angle_(gen_), angle_(gen_), angle_(gen_), ratio_(gen_)}};
  }

 private:
  std::mt19937 gen_;
  std::uniform_real_distribution<float> angle_{0.0f, 3.141593f}, ratio_{0.0f, 1.0f};
  int odd_every_;
  int count_ = 0;
};

struct SearchCase {
  std::string name;
  int set;                  // index into screen_sets()
  std::int32_t needed_pct;  // of the twinned planes
  std::int32_t mode;        // search mode, or 0 for the mixed source
  int odd_every;            // the mixed source's candidates that are not numbers
  std::int32_t trials;
};

const SearchCase kSearches[] = {
    {"random_mode1", 0, 90, 1, 0, 6000},
    {"repeated_mode1", 1, 50, 1, 0, 5000},
    // Mode 5: every trial the same misfit, each replacing the best.
    {"every_trial_equal", 0, 90, 5, 0, 300},
    {"never_stops", 0, 200, 1, 0, 3000},
    {"not_a_number_now_and_then", 0, 90, 0, 1500, 9000},
    {"not_a_number_often", 2, 100, 0, 7, 2000},
};

struct Searched {
  SearchResult result;
  std::vector<std::int32_t> last_order;
  std::vector<float> last_shear;
};

Searched search_with(const MisfitEvaluator& evaluator, const SearchCase& c, int jobs) {
  MisfitWorkspace w = evaluator.make_workspace();
  const SearchRecord record{300, 40, 120, 20, 0.4f};
  CandidateSampler sampler(c.mode == 0 ? 1 : c.mode, record, RandomStream(91));
  MixedSource mixed(17, c.odd_every);
  CandidateSource& source = c.mode == 0 ? static_cast<CandidateSource&>(mixed) : sampler;
  Searched s;
  s.result = jobs == 0 ? run_search(evaluator, source, c.trials, w) : run_search(evaluator, source, c.trials, w, jobs);
  s.last_order.assign(w.order().begin(), w.order().end());
  s.last_shear.assign(w.sorted_shear().begin(), w.sorted_shear().end());
  return s;
}

TEST(MisfitScreen, SearchesGiveTheSameResultsWithAndWithoutIt) {
  const std::vector<ScreenSet> sets = screen_sets();
  for (const SearchCase& c : kSearches) {
    const TwinDataSet& data = sets[static_cast<std::size_t>(c.set)].data;
    MisfitEvaluator evaluator(data, twinned_needed(data.twinned_count(), c.needed_pct));
    for (const int jobs : {0, 2, 3}) {
      const std::string where = c.name + " jobs=" + std::to_string(jobs);
      evaluator.set_screening(false);
      const Searched plain = search_with(evaluator, c, jobs);
      evaluator.set_screening(true);
      const Searched screened = search_with(evaluator, c, jobs);
      EXPECT_EQ(bits(screened.result.best), bits(plain.result.best)) << where;
      EXPECT_EQ(bits(screened.result.best_misfit), bits(plain.result.best_misfit)) << where;
      EXPECT_EQ(screened.result.best_rank, plain.result.best_rank) << where;
      EXPECT_EQ(screened.result.best_trial, plain.result.best_trial) << where;
      EXPECT_EQ(bits(screened.result.last_misfit), bits(plain.result.last_misfit)) << where;
      EXPECT_EQ(screened.result.kept_order, plain.result.kept_order) << where;
      EXPECT_EQ(screened.last_order, plain.last_order) << where;
      ASSERT_EQ(screened.last_shear.size(), plain.last_shear.size()) << where;
      for (std::size_t k = 0; k < plain.last_shear.size(); ++k) {
        ASSERT_EQ(bits(screened.last_shear[k]), bits(plain.last_shear[k])) << where << " place " << k;
      }
    }
  }
}

// A trace that records nothing: with it the optimizer evaluates every step.
struct SilentTrace : OptimizerTrace {
  void on_start(std::int32_t, float) override {}
  void on_cycle(const DirectionVector&) override {}
  void on_point(const StressParameters&) override {}
  void on_failure() override {}
  void on_result(std::int32_t, float) override {}
  void on_rotation(const TurnLengths&, const DirectionSet&) override {}
};

// Long enough for the steps to shrink below the precision of the point, which then
// stays where the best one is.
TEST(MisfitScreen, OptimizerGivesTheSameResultWithAndWithoutIt) {
  const std::vector<ScreenSet> sets = screen_sets();
  const StressParameters starts[] = {
      {{0.3f, -1.1f, 2.0f, 0.6f}}, {{2.5f, 0.4f, 1.0f, 0.1f}}, {{0.0f, 0.0f, 0.0f, 0.5f}}};
  for (const int s : {0, 1, 2, 3}) {
    const TwinDataSet& data = sets[static_cast<std::size_t>(s)].data;
    for (const std::int32_t pct : {50, 90, 200}) {
      MisfitEvaluator evaluator(data, twinned_needed(data.twinned_count(), pct));
      MisfitWorkspace w = evaluator.make_workspace();
      for (const StressParameters& start : starts) {
        const std::string where = sets[static_cast<std::size_t>(s)].name + " pct=" + std::to_string(pct);
        SilentTrace trace;
        const OptimizerResult traced = optimize(evaluator, start, 1200, w, &trace);
        evaluator.set_screening(false);
        const OptimizerResult plain = optimize(evaluator, start, 1200, w);
        evaluator.set_screening(true);
        const OptimizerResult screened = optimize(evaluator, start, 1200, w);
        for (const OptimizerResult* r : {&plain, &screened}) {
          EXPECT_EQ(bits(r->best), bits(traced.best)) << where;
          EXPECT_EQ(bits(r->best_misfit), bits(traced.best_misfit)) << where;
          EXPECT_EQ(r->steps, traced.steps) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::core
