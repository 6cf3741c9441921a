// The banner at the start of a run: the program's name, version and date, when and where
// the run started, system and processor, the credits, and a wait for RETURN.
#pragma once

#include "console/console.h"

namespace tavrin::inversion {

void tavrinhead2(console::Console& c);

}  // namespace tavrin::inversion
