// The command line and PARAMETERS turned into the library's settings and the record's
// account of the inputs.
#pragma once

#include "api/record_builder.h"
#include "app/command_line.h"
#include "classic/run_settings.h"
#include "tavrin/settings.h"

namespace tavrin::app {

// The run's settings (PARAMETERS or the defaults, with the command line's replacements
// already applied) and its first search record, with every setting the command line gives.
Settings analysis_settings(const classic::RunSettings& set, const core::SearchRecord& record, const CommandLine& cl);

// The selection of PARAMETERS as the record states it.
Selection record_selection(const classic::RunSettings& set);

}  // namespace tavrin::app
