// The file chooser of the console: when a file is opened without a name, the user types
// its path. Like a dialog it accepts only an existing, readable file for reading and a
// path in an existing folder for writing, says why otherwise and asks again; an empty
// answer gives up. On a terminal the line can be edited and file names completed with Tab.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "records/record_io.h"

namespace tavrin::console {

// Why path cannot be chosen for the open status ("old": an existing readable file;
// any other: a file in an existing folder), or nothing when it can.
std::optional<std::string> refusal(std::string_view path, std::string_view status);

// Reads the answers from the standard input unit of c, or with the line editor when
// line_editing is set and the program was built with one. The end of the input stops
// the run (RecordError naming the file asked for).
records::Units::Chooser console_chooser(Console& c, bool line_editing);

// Whether a line editor with file-name completion was found when the program was built.
bool have_line_editing();

}  // namespace tavrin::console
