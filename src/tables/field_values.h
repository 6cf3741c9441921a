// The values a table field may hold: a decimal number, a whole number, a twin state.
// Each reader turns a field that does not hold what it expects into a diagnostic.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tables/delimited_text.h"

namespace tavrin::tables {

// A finite decimal number: an optional sign, digits with at most one decimal mark, an
// optional exponent ("-12.5", "3e1"). The mark is '.', or ',' too when the fields are
// not separated by commas (a spreadsheet that writes decimal commas separates its
// fields with semicolons or tabs).
std::optional<double> decimal_value(std::string_view text, Separator separator);

// A whole number with an optional sign ("12", "+3", "-1").
std::optional<std::int64_t> whole_value(std::string_view text);

// yes/no, 1/0 or M/N, in any case: true for twinned.
std::optional<bool> twin_state(std::string_view text);

// The words twin_state accepts, for messages.
inline constexpr std::string_view kTwinStateWords = "yes, no, 1, 0, M or N";

}  // namespace tavrin::tables
