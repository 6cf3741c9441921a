// The inversion run once its three files are open: title lines, parameters, selection,
// data loop, search, first report, optimizer, second report, final listing, diagrams.
#pragma once

#include "inversion/run_state.h"

namespace tavrin::inversion {

void run_inversion(RunState& s);

}  // namespace tavrin::inversion
