// How far the answer could move if the sample had been another draw of grains from the
// same rock: a bootstrap over grains. Each replicate (replicates.h) is inverted again
// with the run's own settings (the count of twinned planes needed recomputed from the
// replicate's own twinned count and ipct). The spread of the replicates about the run's
// estimate gives cones of the principal axes and intervals of R and of tau_c
// (replicate_summary.h).
//
// Units: angles in degrees; R and tau_c on the reduced scale (s3 - s1 = 1, so tau_c is
// a fraction of the differential stress). Replicate i is seeded from (seed, i) alone,
// and results come back in replicate order: the same at any number of threads.
#pragma once

#include "analyses/replicate_summary.h"
#include "analyses/replicates.h"
#include "core/inversion.h"
#include "core/stress_tensor.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

// The seed of replicate index's searches, from a second stream of base: grains are drawn
// from one stream, the search is seeded from another, so the two do not share numbers.
std::int32_t replicate_search_seed(std::int64_t base, int index);

// settings.seed is replaced per replicate; settings.jobs is not used (the replicates
// are the parallel work). estimate is the run's tensor the cones are centred on.
// Throws core::InvalidInput when settings are wrong or replicates < 1.
BootstrapResult bootstrap(const core::TwinDataSet& data, const core::InversionSettings& settings,
                          const core::StressParameters& estimate, const BootstrapSettings& bootstrap);

}  // namespace tavrin::analyses
