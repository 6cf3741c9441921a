// The run summary at the end of a completed run: program, start and end, elapsed and
// processor time, and a closing picture chosen by the units digit of the end seconds.
#pragma once

#include "console/console.h"

namespace tavrin::console {

void write_run_tail(Console& c);

}  // namespace tavrin::console
