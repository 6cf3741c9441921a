// Field and value texts to numbers. Reals go through the C library's correctly
// rounded decimal conversion once the text has been checked character by character.
#include "records/numeric_input.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tavrin::records {

namespace {

// Removes every blank, not just leading and trailing ones, so "1 2" reads as 12. A field of blanks
// becomes empty, and each numeric parser reads an empty text as zero.
std::string without_blanks(std::string_view t) {
  std::string s;
  for (const char c : t)
    if (c != ' ') s += c;
  return s;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Parse parse_integer(std::string_view text, std::int32_t& out) {
  const std::string s = without_blanks(text);
  if (s.empty()) {
    out = 0;
    return Parse::Ok;
  }
  std::size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') ++i;
  if (i == s.size()) return Parse::Illegal;  // a sign with no digit
  std::int64_t v = 0;
  bool range = false;
  for (; i < s.size(); ++i) {
    if (!digit(s[i])) return Parse::Illegal;
    if (!range) {
      v = v * 10 + (s[i] - '0');
      // The loop stops adding digits once the value passes 2147483648, the size of the most
      // negative int32, so 64 bits cannot overflow. Later characters are still checked for being
      // digits.
      if (v > 2147483648LL) range = true;
    }
  }
  // For example, "-2147483648" gives v = 2147483648, which passes only because it is negative;
  // "2147483648" is OutOfRange.
  if (range || (!negative && v > 2147483647LL)) return Parse::OutOfRange;
  out = static_cast<std::int32_t>(negative ? -v : v);
  return Parse::Ok;
}

Parse parse_real(std::string_view text, int implied_decimals, float& out) {
  const std::string s = without_blanks(text);
  if (s.empty()) {
    out = 0.0f;
    return Parse::Ok;
  }
  std::size_t i = 0;
  std::string mant;
  if (s[i] == '+' || s[i] == '-') mant += s[i++];
  bool point = false;
  int digits = 0;
  for (; i < s.size(); ++i) {
    if (digit(s[i])) {
      mant += s[i];
      ++digits;
    } else if (s[i] == '.' && !point) {
      mant += '.';
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return Parse::Illegal;
  long exponent = 0;
  if (i < s.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return Parse::Illegal;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return Parse::Illegal;
    for (; i < s.size(); ++i) {
      if (!digit(s[i])) return Parse::Illegal;
      // Digits are not accumulated beyond 100000. The capped exponent is still large enough that
      // strtof returns infinity or zero.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // For example, "123" with implied_decimals 2 becomes "123e-2", which is 1.23; "1.23" keeps its
  // own point.
  if (!point) exponent -= implied_decimals;
  const std::string full = mant + "e" + std::to_string(exponent);
  errno = 0;
  const float v = std::strtof(full.c_str(), nullptr);
  // Only overflow to infinity is rejected; an underflow that sets ERANGE still returns its tiny or
  // zero value as Ok.
  if (errno == ERANGE && std::isinf(v)) return Parse::OutOfRange;
  out = v;
  return Parse::Ok;
}

Parse parse_logical(std::string_view text, std::int32_t& word) {
  std::size_t i = text.find_first_not_of(' ');
  // Unlike the numeric parsers, a blank logical text is Illegal, not zero.
  if (i == std::string_view::npos) return Parse::Illegal;
  if (text[i] == '.') ++i;
  if (i >= text.size()) return Parse::Illegal;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  if (c == 'T') word = 1;
  else if (c == 'F') word = 0;
  else return Parse::Illegal;
  return Parse::Ok;
}

Parse parse_hex(std::string_view text, std::int32_t& out) {
  const std::string s = without_blanks(text);
  std::uint64_t v = 0;
  for (const char c : s) {
    int d;
    if (digit(c)) d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return Parse::Illegal;
    v = v * 16 + static_cast<std::uint64_t>(d);
    // The check runs after each digit, so leading zeros are accepted, and v never exceeds
    // 0xffffffff before it is multiplied.
    if (v > 0xffffffffULL) return Parse::OutOfRange;
  }
  // The bits are kept as they are, so "FFFFFFFF" gives -1.
  out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return Parse::Ok;
}

}  // namespace tavrin::records
