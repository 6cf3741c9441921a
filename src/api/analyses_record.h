// The analyses the settings ask for, run on the data of a run and written into its result,
// each block filling its own part: the ipct scan (with its recommendation), restarts, the
// likelihood method, a bootstrap over grains (cones and intervals about the result) and
// two tensors. Which tensor is the result is decided in one place, choose_result_tensor.
#pragma once

#include "core/inversion.h"
#include "tavrin/result.h"
#include "tavrin/settings.h"

namespace tavrin::api {

// inversion: the run's own settings for the core (jobs 1); own: the run's optimized
// solution, which result holds already; settings: the analyses asked for and their
// threads. Throws core::InvalidInput when the settings cannot be inverted (a search mode
// outside 1 to 6).
void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& inversion, const core::Solution& own,
                  const Settings& settings, Result& result);

}  // namespace tavrin::api
