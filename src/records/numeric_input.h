// Reading numbers and logicals from the text of a field or of a free-format value.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavrin::records {

enum class Parse { Ok, Illegal, OutOfRange };

// Optional sign and decimal digits; blanks are ignored and a blank text is 0.
Parse parse_integer(std::string_view text, std::int32_t& out);
// Optional sign, digits with at most one point, optional exponent (E, D or Q with an
// optional sign, or a sign alone); blanks ignored, a blank text is 0. Without a point,
// the last `implied_decimals` digits are the decimals.
Parse parse_real(std::string_view text, int implied_decimals, float& out);
// Optional point, then T or F (either case); the rest is not looked at.
Parse parse_logical(std::string_view text, std::int32_t& word);
// Hexadecimal digits of a 32-bit pattern.
Parse parse_hex(std::string_view text, std::int32_t& out);

}  // namespace tavrin::records
