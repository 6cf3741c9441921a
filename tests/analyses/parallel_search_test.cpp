// The search spread over threads must give exactly what the serial search gives: the
// best candidate, its trial and rank, the kept plane order rebuilt from the improving
// trials, the last trial's misfit and plane order, and the observer's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples/synthetic_sample.h"
#include "core/misfit.h"
#include "core/search.h"

namespace {

using namespace tavrin;

struct Recorder : core::ProgressObserver {
  std::vector<std::int64_t> events;
  void on_stage_begin(core::Stage, std::int32_t total) override { events.push_back(-1 - total); }
  void on_progress(std::int32_t done) override { events.push_back(done); }
  void on_stage_end() override { events.push_back(-1); }
};

struct SearchCase {
  std::string name;
  int grains;
  double flipped;
  std::int32_t mode;
  std::int32_t trials;
  std::int32_t ipct;
};

// Mode 5 gives every trial the same misfit, so each later trial replaces the best;
// ipct 200 asks for more twinned planes than there are, so every rank is the whole set.
const SearchCase kCases[] = {
    {"mode1_clean", 30, 0.0, 1, 5000, 100},        {"mode1_flipped_two_blocks", 60, 0.1, 1, 9000, 90},
    {"mode2_one_trial", 20, 0.05, 2, 1, 100},      {"mode3_fewer_trials_than_threads", 20, 0.05, 3, 3, 80},
    {"mode4_ratio_only", 40, 0.05, 4, 4097, 100},  {"mode5_ties_every_trial", 25, 0.1, 5, 4500, 100},
    {"mode6_ties_fixed_ratio", 25, 0.0, 6, 300, 95}, {"rank_never_met", 30, 0.1, 1, 2000, 200},
};

core::SearchResult search(const core::MisfitEvaluator& e, const SearchCase& c, int jobs, Recorder& rec,
                          std::vector<std::int32_t>& last_order) {
  core::SearchRecord record{300, 40, 120, 20, 0.4f};
  core::CandidateSampler sampler(c.mode, record, core::RandomStream(77));
  core::MisfitWorkspace w = e.make_workspace();
  const core::SearchResult r = jobs == 0 ? core::run_search(e, sampler, c.trials, w, &rec)
                                         : core::run_search(e, sampler, c.trials, w, jobs, &rec);
  last_order.assign(w.order().begin(), w.order().end());
  return r;
}

TEST(ParallelSearch, SameResultAsSerialAtAnyThreadCount) {
  for (const SearchCase& c : kCases) {
    analyses::SampleRecipe recipe;
    recipe.grains = c.grains;
    recipe.flipped_fraction = c.flipped;
    recipe.noise_deg = 2.0;
    recipe.seed = c.grains;
    const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(c.grains));
    const core::MisfitEvaluator e(s.data, core::twinned_needed(s.data.twinned_count(), c.ipct));
    Recorder serial_events;
    std::vector<std::int32_t> serial_order;
    const core::SearchResult serial = search(e, c, 0, serial_events, serial_order);
    for (int jobs : {1, 2, 3, 4}) {
      SCOPED_TRACE(c.name + " at " + std::to_string(jobs) + " threads");
      Recorder events;
      std::vector<std::int32_t> order;
      const core::SearchResult r = search(e, c, jobs, events, order);
      EXPECT_EQ(r.best, serial.best);
      EXPECT_EQ(r.best_misfit, serial.best_misfit);
      EXPECT_EQ(r.best_rank, serial.best_rank);
      EXPECT_EQ(r.best_trial, serial.best_trial);
      EXPECT_EQ(r.last_misfit, serial.last_misfit);
      EXPECT_EQ(r.kept_order, serial.kept_order);
      EXPECT_EQ(order, serial_order);
      EXPECT_EQ(events.events, serial_events.events);
    }
  }
}

TEST(ParallelSearch, KeptOrderTakesDeeperPlacesFromEarlierBestCandidates) {
  // A sample whose improving trials rank at different depths: the places below the
  // final best's rank must come from an earlier best, not stay empty.
  analyses::SampleRecipe recipe;
  recipe.grains = 40;
  recipe.flipped_fraction = 0.15;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(3));
  const core::MisfitEvaluator e(s.data, core::twinned_needed(s.data.twinned_count(), 100));
  const SearchCase c{"depths", 40, 0.15, 1, 3000, 100};
  Recorder a, b;
  std::vector<std::int32_t> oa, ob;
  const core::SearchResult serial = search(e, c, 0, a, oa);
  const core::SearchResult parallel = search(e, c, 3, b, ob);
  const auto filled = [](const std::vector<std::int32_t>& k) {
    int n = 0;
    for (std::int32_t v : k) n += v >= 0;
    return n;
  };
  ASSERT_GT(filled(serial.kept_order), serial.best_rank) << "the case no longer exercises deeper places";
  EXPECT_EQ(parallel.kept_order, serial.kept_order);
}

}  // namespace
