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

// A twin state in the words people use, in any case: yes/no, Y/N, twinned/untwinned,
// T/U, true/false, 1/0, and M/N as the DATA file writes them (N is no in both). True for
// twinned. ("x" beside empty fields is a column's convention, read by the table reader.)
std::optional<bool> twin_state(std::string_view text);

// The words twin_state accepts, for messages.
inline constexpr std::string_view kTwinStateWords = "yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N";

}  // namespace tavrin::tables
