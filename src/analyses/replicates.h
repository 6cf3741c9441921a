// The resample-and-fit loop every bootstrap over grains runs: replicate i draws as many
// grains as the sample has, with replacement, each with all its planes, from the stream
// (seed, i) alone; a replicate that drew no twinned plane is skipped (it has no threshold
// to find); the others are fitted by the caller's fit, spread over threads, and their
// answers come back in replicate order. A fit that throws a std::exception counts as a
// failed replicate; a stop asked for by the run's control (core::Stopped) goes through.
// So a bootstrap gives the same numbers at any number of threads.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "analyses/jobs.h"
#include "core/parallel_for.h"
#include "core/run_control.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

struct BootstrapSettings {
  int replicates = 100;    // at least 1
  std::int64_t seed = 1;   // the program passes --bootstrap-seed, or the run's iseed
  int jobs = 0;            // threads; 0 or less: every core
};

// The one rule on the number of replicates: at least 1. Throws core::InvalidInput.
void check_replicate_count(int replicates);

// The grains of data drawn with replacement by stream (base, index): the planes of each
// drawn grain in draw order, grains numbered again from 1 in that order.
core::TwinDataSet resample_grains(const core::TwinDataSet& data, std::int64_t base, std::int64_t index);

// fit(sample, index) for every replicate that drew a twinned plane, in parallel on
// settings.jobs threads; slot i holds replicate i's answer, or Found{} when it drew no
// twinned plane or its fit threw. Throws core::InvalidInput when replicates < 1.
template <class Found, class Fit>
std::vector<Found> fit_replicates(const core::TwinDataSet& data, const BootstrapSettings& settings, const Fit& fit) {
  check_replicate_count(settings.replicates);
  std::vector<Found> found(static_cast<std::size_t>(settings.replicates));
  core::begin_units(core::Stage::Bootstrap, settings.replicates);
  core::parallel_for(settings.replicates, resolve_jobs(settings.jobs), [&](int r, int) {
    const core::UnitOfWork unit;
    Found& out = found[static_cast<std::size_t>(r)];
    try {
      const core::TwinDataSet sample = resample_grains(data, settings.seed, r);
      if (sample.twinned_count() == 0) return;
      out = fit(sample, r);
    } catch (const std::exception&) {
      out = Found{};
    }
  });
  return found;
}

}  // namespace tavrin::analyses
