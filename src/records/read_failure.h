// How a read ends when a field or value cannot be used: the messages of the layer,
// and the exception that carries a failure to the statement's error branch.
#pragma once

#include <string>

#include "records/numeric_input.h"

namespace tavrin::records {

inline constexpr const char* kIllegalNumeric = "Illegal character in numeric input";
inline constexpr const char* kIllegalLogical = "Illegal character in logical input";
inline constexpr const char* kOutOfRange = "Value out of range in numeric input";
inline constexpr const char* kItemMismatch = "Data item does not match its edit descriptor";
inline constexpr const char* kPastEnd = "Attempt to read past end of file";
inline constexpr const char* kZeroRepeat = "Repeat count must be at least 1 in free-format input";

inline const char* parse_message(Parse p, bool logical) {
  if (p == Parse::OutOfRange) return kOutOfRange;
  return logical ? kIllegalLogical : kIllegalNumeric;
}

}  // namespace tavrin::records
