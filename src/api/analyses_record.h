// The analyses the settings ask for, run on the data of a run and written into its
// record: restarts (the best becomes the record's result), a bootstrap over grains
// (cones and intervals about that result) and an ipct scan (with its recommendation).
#pragma once

#include "core/inversion.h"
#include "outputs/run_record.h"
#include "tavrin/settings.h"

namespace tavrin::api {

// inversion: the run's own settings for the core (jobs 1); own: the run's optimized
// solution; settings: the analyses asked for and their threads. Throws
// core::InvalidInput when the settings cannot be inverted (a search mode outside 1 to 6).
void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& inversion, const core::Solution& own,
                  const Settings& settings, outputs::RunRecord& record);

}  // namespace tavrin::api
