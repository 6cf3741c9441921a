// Filling the run information record at start (gather_run_info) and the run information
// code that says which of its items the banner shows (choose_run_info_code).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace tavrin::console {

// Records the main program's name, version and date, the user, host, system, processor,
// the start date and time and the start readings of the clocks. Leaves the code at 0.
// Without who_and_where the user, host, system and processor are not asked for (a quiet
// batch run shows none of them; asking costs the system's user database and processor
// table a few milliseconds) and keep what they held.
void gather_run_info(Console& c, std::string_view name, std::string_view version, std::string_view date,
                     bool who_and_where = true);

// The run information code. mode 0, 2, 4: dialogue asking for the code (0 and 1 first
// check the code handed in, 2 and 3 start from the stored one, 4 and 5 from 0); mode 5
// announces the initialisation. Modes 0..5 store the code; others warn and change nothing.
void choose_run_info_code(Console& c, std::int32_t& code, const std::int32_t& mode);

}  // namespace tavrin::console
