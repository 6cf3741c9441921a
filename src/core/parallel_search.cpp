// The search with its evaluations spread over threads.
//
// The candidates are drawn in trial order from the one source, a block at a time; the
// block is cut into one slice per thread, each slice evaluated into that thread's own
// workspace, and the misfits then walked in trial order with the serial comparison
// (a later candidate of equal misfit replaces the best). Only misfits and ranks come
// back from the threads. A thread skips the plane order of a candidate proven above a
// limit: the best before the block, lowered by the misfits its own slice has met, so
// at least the best the walk will hold at that trial (the walk evaluates the candidate
// after all should the best then be higher, as it may after a misfit that is not a
// number). The kept plane order is rebuilt at the end: place p holds the plane that the
// latest best-so-far candidate ranking deeper than p put there, so only the
// best-so-far candidates not wholly covered by a later, at least as deep one are
// evaluated again, latest first.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/parallel_for.h"
#include "core/search.h"

namespace tavrin::core {

namespace {

// Trials drawn and evaluated between two walks; the observer hears of them per block.
constexpr std::int32_t kBlockTrials = 4096;

// What a thread found of one trial: its misfit, or that it is above limit.
struct Outcome {
  Misfit misfit;
  float limit = 0.0f;
  bool above = false;
};

// A best-so-far candidate that still owns some places of the kept order.
struct Keeper {
  StressParameters candidate;
  std::size_t depth;  // places it filled: its rank, within 0 .. plane count
};

std::size_t kept_depth(std::int32_t rank, std::size_t planes) {
  return std::min<std::size_t>(rank > 0 ? static_cast<std::size_t>(rank) : 0, planes);
}

}  // namespace

SearchResult run_search(const MisfitEvaluator& evaluator, CandidateSource& source, std::int32_t trials,
                        MisfitWorkspace& workspace, int jobs, ProgressObserver* observer) {
  if (jobs <= 1) return run_search(evaluator, source, trials, workspace, observer);

  const std::size_t planes = static_cast<std::size_t>(evaluator.data().size());
  SearchResult result;
  result.kept_order.assign(planes, -1);
  if (observer) observer->on_stage_begin(Stage::Search, trials);

  std::vector<MisfitWorkspace> workspaces;
  workspaces.reserve(static_cast<std::size_t>(jobs));
  for (int w = 0; w < jobs; ++w) workspaces.push_back(evaluator.make_workspace());

  std::vector<StressParameters> block;
  std::vector<Outcome> outcomes;
  block.reserve(static_cast<std::size_t>(std::min(trials, kBlockTrials)));
  // Ranks strictly decreasing from the first keeper to the last.
  std::vector<Keeper> keepers;

  for (std::int32_t first = 1; first <= trials; first += kBlockTrials) {
    const std::int32_t count = std::min(kBlockTrials, trials - first + 1);
    block.clear();
    for (std::int32_t k = 0; k < count; ++k) block.push_back(source.next());
    outcomes.assign(static_cast<std::size_t>(count), Outcome{});

    const int slices = std::min(jobs, static_cast<int>(count));
    const float best_before = result.best_misfit;
    parallel_for(slices, jobs, [&](int slice, int worker) {
      const std::int32_t begin = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * slice / slices);
      const std::int32_t end = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * (slice + 1) / slices);
      MisfitWorkspace& w = workspaces[static_cast<std::size_t>(worker)];
      float limit = best_before;
      for (std::int32_t i = begin; i < end; ++i) {
        Outcome& o = outcomes[static_cast<std::size_t>(i)];
        o.limit = limit;
        if (const std::optional<Misfit> m = evaluator.evaluate_unless_above(block[i], limit, w)) {
          o.misfit = *m;
          if (m->value < limit) limit = m->value;
        } else {
          o.above = true;
        }
      }
    });

    for (std::int32_t i = 0; i < count; ++i) {
      const Outcome& o = outcomes[static_cast<std::size_t>(i)];
      // Above a limit no lower than the best: no better than it.
      if (!(o.above && result.best_misfit <= o.limit)) {
        const Misfit m = o.above ? evaluator.evaluate(block[i], workspace) : o.misfit;
        if (!(m.value > result.best_misfit)) {
          result.best = block[i];
          result.best_misfit = m.value;
          result.best_rank = m.rank;
          result.best_trial = first + i;
          const std::size_t depth = kept_depth(m.rank, planes);
          while (!keepers.empty() && keepers.back().depth <= depth) keepers.pop_back();
          keepers.push_back(Keeper{block[i], depth});
        }
      }
      if (observer) observer->on_progress(first + i);
    }
  }

  // The kept order, latest keeper first: each fills the places below those already filled.
  std::size_t filled = 0;
  for (auto k = keepers.rbegin(); k != keepers.rend(); ++k) {
    evaluator.evaluate(k->candidate, workspace);
    const auto order = workspace.order();
    std::copy(order.begin() + static_cast<std::ptrdiff_t>(filled),
              order.begin() + static_cast<std::ptrdiff_t>(k->depth),
              result.kept_order.begin() + static_cast<std::ptrdiff_t>(filled));
    filled = k->depth;
  }

  // The last trial once more, so that the workspace holds its plane order as after a
  // serial search.
  if (trials >= 1) result.last_misfit = evaluator.evaluate(block.back(), workspace).value;
  if (observer) observer->on_stage_end();
  return result;
}

}  // namespace tavrin::core
