// Frames around console dialogue: a section head naming the routine that speaks (its
// name, version and date) with its closing rule, and the error and warning frames whose
// tails make the user acknowledge the message with RETURN.
#pragma once

#include <string_view>

#include "console/console.h"

namespace tavrin::console {

// Section head (3 lines) and section rule (1 line), on the standard output unit.
void submenuhead(Console& c, std::string_view name, std::string_view version, std::string_view date);
void menutail(Console& c);

// Error head (9 lines) and warning head (4 lines), on the error output unit; only the
// name is shown.
void errorhead(Console& c, std::string_view name, std::string_view version, std::string_view date);
void warninghead(Console& c, std::string_view name, std::string_view version, std::string_view date);

// The pause (when the settings ask for it), then the closing rule of stars or slashes.
// At the end of the input the pause goes on as if RETURN had been pressed.
void errortail00(Console& c);
void warningtail00(Console& c);

}  // namespace tavrin::console
