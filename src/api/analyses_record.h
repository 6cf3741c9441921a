// The analyses the command line asks for, run on the data of a run and written into its
// record: restarts (the best becomes the record's result), a bootstrap over grains
// (cones and intervals about that result) and an ipct scan (with its recommendation).
#pragma once

#include "app/command_line.h"
#include "core/inversion.h"
#include "outputs/run_record.h"

namespace tavrin::app {

// settings: the run's own, as PARAMETERS gave them; own: the run's optimized solution.
// Throws core::InvalidInput when the settings cannot be inverted (a search mode outside
// 1 to 6).
void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& settings, const core::Solution& own,
                  const CommandLine& cl, outputs::RunRecord& record);

}  // namespace tavrin::app
