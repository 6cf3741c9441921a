// The texts of reals as the record layer first wrote them: every digit from printf's
// exact expansion of the stored value ("%.150e"), cut after the 8th significant digit.
// Slow, and plainly exact, it is the oracle the fast rendering is checked against.
#include "number_text_reference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tavrin::records::reference {

namespace {

// A non-negative decimal number: digits[0] . digits[1] digits[2] ... times 10^exp10.
// An empty digit list is zero.
struct Decimal {
  std::vector<int> digits;
  int exp10 = 0;
  bool zero() const { return digits.empty(); }
  // The digit of weight 10^p.
  int at(int p) const {
    const int i = exp10 - p;
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : 0;
  }
};

// The first 8 significant digits of |v|, truncated (v finite).
Decimal eight_digits(float v) {
  Decimal d;
  const double a = std::fabs(static_cast<double>(v));
  if (a == 0.0) return d;
  // Every float is a finite binary fraction, so enough digits give its exact value:
  // printf then has nothing to round and the 8 digits below are a true truncation.
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.150e", a);
  const char* p = buf;
  std::string mant;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mant += *p;
  d.exp10 = std::atoi(p + 1);
  for (std::size_t i = 0; i < 8 && i < mant.size(); ++i) d.digits.push_back(mant[i] - '0');
  return d;
}

// Adds one unit at index i of the digit list, with carry; a carry out of the first
// digit puts a 1 in front.
void add_unit(Decimal& d, int i) {
  for (; i >= 0; --i) {
    if (++d.digits[i] < 10) return;
    d.digits[i] = 0;
  }
  d.digits.insert(d.digits.begin(), 1);
  ++d.exp10;
}

// Keeps `count` significant digits of d (count may be 0 or negative: the last digit
// kept then lies left of the first significant digit).
Decimal round_significant(Decimal d, int count) {
  if (d.zero()) return d;
  if (count >= 8) {
    // Settle the 8th digit into the 7th; digits past the 8th are zero.
    if (d.digits[7] >= 5) {
      d.digits[7] = 0;
      add_unit(d, 6);
    }
    return d;
  }
  if (count <= 0) {
    // Only a first digit of 5 or more at the next place gives one unit of the last place.
    if (count == 0 && d.digits[0] >= 5) return Decimal{{1}, d.exp10 + 1};
    return Decimal{};
  }
  const bool up = d.digits[count] >= 5;
  d.digits.resize(count);
  if (up) add_unit(d, count - 1);
  while (!d.digits.empty() && d.digits.back() == 0) d.digits.pop_back();
  return d;
}

std::string stars(int width) { return std::string(width > 0 ? width : 0, '*'); }

std::string right_justify(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return stars(width);
  return std::string(width - text.size(), ' ') + text;
}

// NaN and infinities in a field of `width` columns.
std::string special_field(float v, int width) {
  std::string full, brief;
  if (std::isnan(v)) {
    full = brief = "NaN";
  } else if (v > 0) {
    full = "Infinity";
    brief = "Inf";
  } else {
    full = "-Infinity";
    brief = "-Inf";
  }
  if (static_cast<int>(full.size()) <= width) return right_justify(full, width);
  return right_justify(brief, width);
}

// Digits of r for the powers from `high` down to `low` (high >= low).
std::string digits_between(const Decimal& r, int high, int low) {
  std::string s;
  for (int p = high; p >= low; --p) s += static_cast<char>('0' + r.at(p));
  return s;
}

}  // namespace

std::string fixed_field(float v, int width, int decimals) {
  if (!std::isfinite(v)) return special_field(v, width);
  const Decimal exact = eight_digits(v);
  const Decimal r = round_significant(exact, exact.exp10 + 1 + decimals);
  const bool negative = std::signbit(v) && !r.zero();  // a value rounding to zero has no sign
  std::string body;
  if (!r.zero() && r.exp10 >= 0) {
    body = digits_between(r, r.exp10, 0);
  } else if (decimals == 0 || width - decimals - 1 - (negative ? 1 : 0) >= 1) {
    body = "0";  // the optional leading zero of a magnitude below 1
  }
  body += '.';
  if (decimals > 0) body += digits_between(r, -1, -decimals);
  return right_justify((negative ? "-" : "") + body, width);
}

std::string exponent_field(float v, int width, int decimals) {
  if (!std::isfinite(v)) return special_field(v, width);
  const Decimal exact = eight_digits(v);
  const Decimal r = round_significant(exact, decimals);
  const bool negative = std::signbit(v) && !r.zero();
  // Value written as 0.d1d2...dd times 10^e.
  const int e = r.zero() ? 0 : r.exp10 + 1;
  std::string mantissa = ".";
  for (int i = 0; i < decimals; ++i) mantissa += static_cast<char>('0' + (i < static_cast<int>(r.digits.size()) ? r.digits[i] : 0));
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
  const int sign_cols = negative ? 1 : 0;
  const std::string lead = width - decimals - 5 - sign_cols >= 1 ? "0" : "";
  return right_justify((negative ? "-" : "") + lead + mantissa + ex, width);
}

std::string free_real(float v) {
  if (!std::isfinite(v)) return special_field(v, 15);
  if (v == 0.0f) return fixed_field(0.0f, 11, 6);
  const Decimal exact = eight_digits(v);
  // Magnitude rounded to 7 decimal places decides the form.
  const Decimal m = round_significant(exact, exact.exp10 + 1 + 7);
  if (!m.zero() && m.exp10 >= -1 && m.exp10 <= 5) {
    const int before_point = m.exp10 >= 0 ? m.exp10 + 1 : 0;
    return fixed_field(v, 11, 6 - before_point);
  }
  const Decimal r = round_significant(exact, 7);
  std::string s = std::signbit(v) ? "-" : "";
  s += static_cast<char>('0' + r.at(r.exp10));
  s += '.';
  s += digits_between(r, r.exp10 - 1, r.exp10 - 6);
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", r.exp10 < 0 ? '-' : '+', std::abs(r.exp10));
  return right_justify(s + ex, 15);
}

}  // namespace tavrin::records::reference
