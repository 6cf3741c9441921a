// Console unit settings at start: initsio2 sets the units and switches of the run and
// announces itself; writesio lists the settings.
#pragma once

#include <cstdint>

#include "gral_above_int_lib/console.h"

namespace tavrin::console {

// Sets keyboard 5, screen 6, pauses on, prompts verbose. flag 0 also lists the settings.
void initsio2(Console& c, const std::int32_t& flag);

// Lists the settings on unit; the section frame goes to the standard output unit.
void writesio(Console& c, const std::int32_t& unit);

}  // namespace tavrin::console
