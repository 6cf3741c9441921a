#include "tables/field_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace tavrin::tables {

namespace {
std::string lower(std::string_view s) {
  std::string l(s);
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return l;
}

// Only digits, signs, one decimal point and an exponent: the number reading alone would take
// "inf" and "nan".
bool looks_decimal(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
  });
}
}  // namespace

std::optional<double> decimal_value(std::string_view text, Separator separator) {
  std::string s(text);
  if (separator != Separator::Comma) std::replace(s.begin(), s.end(), ',', '.');
  std::string_view v = s;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);  // from_chars takes no plus sign
  if (!looks_decimal(v) || v.front() == '+' || (v.size() < s.size() && v.front() == '-') ||
      std::count(v.begin(), v.end(), '.') > 1) {
    return std::nullopt;
  }
  // A value beyond the range of a double fails.
  double value = 0.0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto r = std::from_chars(v.data(), v.data() + v.size(), value);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(value)) return std::nullopt;
#else
  // Standard libraries without a floating-point from_chars (the browser build's): read
  // in the classic locale whatever the process's own, so that the decimal point is '.'.
  std::istringstream in{std::string(v)};
  in.imbue(std::locale::classic());
  in >> value;
  if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) return std::nullopt;
#endif
  return value;
}

std::optional<std::int64_t> whole_value(std::string_view text) {
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
  std::int64_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> twin_state(std::string_view text) {
  const std::string w = lower(text);
  for (const std::string_view yes : {"yes", "y", "twinned", "t", "true", "1", "m"}) {
    if (w == yes) return true;
  }
  for (const std::string_view no : {"no", "n", "untwinned", "u", "false", "0"}) {
    if (w == no) return false;
  }
  return std::nullopt;
}

}  // namespace tavrin::tables
