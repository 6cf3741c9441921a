// Prompted input with defaults: ask for a text or a bounded integer on the console, take
// an empty answer as the default, and ask again after an unreadable or out-of-range
// answer (each refusal shown in an error frame).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "records/text.h"

namespace tavrin::console {

// An answer that can never come (the input has ended): stops the run with a failed
// record naming what was asked.
[[noreturn]] void input_ended(Console& c, std::string_view what);

// Characters of iv written in decimal: digits, plus one for a minus sign.
int integlen(std::int32_t iv);

// Asks for a text; an answer starting with a blank selects the default. value and def
// may be the same variable. status is always 0. At the end of the input no answer can
// come: the run stops (RecordError) naming what was asked.
void inchardef(Console& c, records::Text& value, std::string_view prompt, std::string_view def,
               std::int32_t& status);

// Asks for an integer within ivmin..ivmax (inclusive). iv and ivdef may be the same
// variable: a refused answer then becomes the default offered next. status is always 0.
void inintegvindef(Console& c, std::int32_t& iv, std::string_view prompt, const std::int32_t& ivdef,
                   std::int32_t ivmin, std::int32_t ivmax, std::int32_t& status);

}  // namespace tavrin::console
