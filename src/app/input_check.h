// The checks of PARAMETERS and DATA: `tavrin --check`, and the warnings every run gives
// on the error stream before it starts (never in the report). A pipe is read from its
// copy (app/input_copies.h); a plain file may be read by the check and again by the run.
#pragma once

#include <iosfwd>
#include <string>

#include "classic/data_check.h"

namespace tavrin::app {

// tavrin --check PARAMETERS DATA: warnings and errors on err, one line each, and unless
// quiet a line on out saying what was read. Returns kExitComplete without warnings,
// kExitWarnings with warnings only, kExitFailed when a file cannot be read.
int run_check(const std::string& parameters, const std::string& data, bool quiet, std::ostream& out,
              std::ostream& err);

// Before a run: the warnings of its two inputs on err, when both are plain files (a pipe
// the run reads itself, once, is not checked). An error is left for the run to report.
void warn_before_run(const classic::CheckedFile& parameters, const classic::CheckedFile& data, std::ostream& err);

}  // namespace tavrin::app
