// A run on a table of twin planes or on EBSD grains instead of a DATA file: the settings
// from PARAMETERS (or the defaults) and the command line, the planes at full precision,
// the inversion and analyses of the library, and the summary, JSON and figure. There is
// no classic report, which is written only from a DATA file.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace tavrin::app {


// The whole run; returns the exit status. Warnings and errors go to err, the summary to out.
int run_on_table(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace tavrin::app
