// Console unit settings at start: set_up_console sets the units and switches of the run
// and announces itself; list_console_settings lists the settings.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace tavrin::console {

// Sets keyboard 5, screen 6, pauses on, prompts verbose. flag 0 also lists the settings.
void set_up_console(Console& c, const std::int32_t& flag);

// Lists the settings on unit; the section frame goes to the standard output unit.
void list_console_settings(Console& c, const std::int32_t& unit);

}  // namespace tavrin::console
