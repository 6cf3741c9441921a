// The banner at the start of a run: the program's name, version and date, when and where
// the run started, system and processor, the credits, and a wait for RETURN.
#pragma once

#include "console/console.h"

namespace tavrin::app {

void write_banner(console::Console& c);

}  // namespace tavrin::app
