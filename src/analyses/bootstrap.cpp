/*
 * Inverts each bootstrap replicate again on one thread with a seed of its own, then summarises how
 * the replicates spread about the run's estimate.
 */
#include "analyses/bootstrap.h"

#include "analyses/seeding.h"

namespace tavrin::analyses {

namespace {

constexpr std::int64_t kSearchSeedOffset = 0x5EED;

}  // namespace

std::int32_t replicate_search_seed(std::int64_t base, int index) {
  // The fixed offset moves the search seeds off the base from which grains are drawn.
  return derived_seed(base + kSearchSeedOffset, index);
}

BootstrapResult bootstrap(const core::TwinDataSet& data, const core::InversionSettings& settings,
                          const core::StressParameters& estimate, const BootstrapSettings& b) {
  // The settings are checked once, before any replicate runs.
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  const std::vector<ReplicateFit> found =
      fit_replicates<ReplicateFit>(data, b, [&](const core::TwinDataSet& sample, int r) {
        core::InversionSettings s = settings;
        s.seed = replicate_search_seed(b.seed, r);
        s.jobs = 1;
        return replicate_fit(core::invert(sample, s).optimized);
      });
  return summarize_replicates(found, estimate);
}

}  // namespace tavrin::analyses
