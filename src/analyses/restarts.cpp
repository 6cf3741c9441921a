/*
 * Runs the core inversion from several seeds in parallel. It reports each optimized solution, the
 * index of the lowest misfit and how many solutions lie near it. The first restart keeps
 * settings.seed, and the others derive theirs from it.
 */
#include "analyses/restarts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

// A misfit that is not a number never counts as the better one.
bool lower(float a, float b) { return !std::isnan(a) && (std::isnan(b) || a < b); }

}  // namespace

double close_misfit_limit(float best) {
  // The margin is 1% of the best misfit or the absolute tolerance, whichever is larger: a best of
  // 2.0 gives a limit of 2.02 when the tolerance is below 0.02.
  return static_cast<double>(best) + std::max(0.01 * static_cast<double>(best), kAbsoluteMisfitTolerance);
}

RestartsResult run_restarts(const core::TwinDataSet& data, const core::InversionSettings& settings, int restarts,
                            int jobs) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  if (restarts < 1) {
    throw core::InvalidInput("Number of restarts must be at least 1, found '" + std::to_string(restarts) + "'");
  }
  RestartsResult result;
  for (int k = 0; k < restarts; ++k) result.seeds.push_back(k == 0 ? settings.seed : derived_seed(settings.seed, k));

  std::vector<core::InversionResult> runs(static_cast<std::size_t>(restarts));
  core::begin_units(core::Stage::Restarts, restarts);
  core::parallel_for(restarts, resolve_jobs(jobs), [&](int k, int) {
    const core::UnitOfWork unit;
    core::InversionSettings s = settings;
    s.seed = result.seeds[static_cast<std::size_t>(k)];
    // Each inversion runs on one thread because the restarts already share the threads.
    s.jobs = 1;
    runs[static_cast<std::size_t>(k)] = core::invert(data, s);
  });

  for (int k = 0; k < restarts; ++k) {
    result.solutions.push_back(runs[static_cast<std::size_t>(k)].optimized);
    // A strict comparison keeps the earliest of equal misfits, and a NaN never replaces a number.
    if (lower(result.solutions.back().misfit, result.solutions[static_cast<std::size_t>(result.best_index)].misfit))
      result.best_index = k;
  }
  const double limit = close_misfit_limit(result.solutions[static_cast<std::size_t>(result.best_index)].misfit);
  for (const core::Solution& s : result.solutions)
    if (static_cast<double>(s.misfit) <= limit) ++result.close;
  result.best = std::move(runs[static_cast<std::size_t>(result.best_index)]);
  return result;
}

}  // namespace tavrin::analyses
