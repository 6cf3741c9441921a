// Opening a file by its role ("PARAMETERS", "DATA", "OUTPUT"): announce it, let the user
// choose the file, open it on its unit, and warn and ask again when it cannot be opened
// (or, outside the dialogue, report the failure and stop the run).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "records/text.h"

namespace tavrin::console {

// The status with which a stop after a file that could not be opened ends the run.
inline constexpr int kOpenFailureStatus = 1;

// mode 0: the name is chosen on the console (the file chooser when the standard input is
// unit 5, a typed answer otherwise) until an open succeeds. Any other mode opens name as
// passed and stops the run when it fails; mode 7 announces nothing. On success name
// receives the base name of the opened file.
void open_file_framed(Console& c, records::Text& name, std::string_view role, std::int32_t unit, std::string_view status,
           std::int32_t mode);

}  // namespace tavrin::console
