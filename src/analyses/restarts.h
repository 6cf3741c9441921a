// Restarts: the same inversion from several independent search seeds, the best kept.
// How many of them came close to the best misfit is the user's figure of how
// reproducible the answer is: when most seeds agree, one run would have found it too.
//
// Restart 0 uses the run's own seed (so the best is never worse than the run itself);
// restart k >= 1 uses a seed derived from (seed, k). A restart is close when its misfit
// is at most best + max(1% of best, kAbsoluteMisfitTolerance): with a best misfit of 0,
// 1% of it would only admit exact zeros, so a floor on the reduced scale takes over.
#pragma once

#include <cstdint>
#include <vector>

#include "core/inversion.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

// On the reduced scale (s3 - s1 = 1): a ten-thousandth of the differential stress.
inline constexpr double kAbsoluteMisfitTolerance = 1.0e-4;

// The misfit up to which a restart counts as close to best.
double close_misfit_limit(float best);

struct RestartsResult {
  std::vector<std::int32_t> seeds;      // per restart
  std::vector<core::Solution> solutions;  // per restart: the optimized solution
  int best_index = 0;                   // lowest misfit; the first of equal ones
  core::InversionResult best;           // the whole inversion of that restart
  int close = 0;                        // restarts within close_misfit_limit of the best (the best included)
};

// restarts at least 1; jobs 0 or less: every core. settings.jobs is not used.
// Throws core::InvalidInput when settings are wrong or restarts < 1.
RestartsResult run_restarts(const core::TwinDataSet& data, const core::InversionSettings& settings, int restarts,
                            int jobs = 0);

}  // namespace tavrin::analyses
