// Rendering of numbers. The decimal digits of a float are read from its exact stored
// value and cut after the 8th significant digit; rounding is half-up on that string,
// and when 8 or more digits are to be shown the 8th is first settled into the 7th,
// so a single-precision value never shows more than 7 meaningful digits.
#include "records/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tavrin::records {

namespace {

// A non-negative decimal number: digit[0] . digit[1] digit[2] ... times 10^exp10, with
// `count` digits; no digits is zero. Eight digits at most, and a ninth when a carry
// runs out of the first.
struct Decimal {
  std::array<std::uint8_t, 9> digit{};
  int count = 0;
  int exp10 = 0;
  bool zero() const { return count == 0; }
  // The digit of weight 10^p.
  int at(int p) const {
    const int i = exp10 - p;
    return i >= 0 && i < count ? digit[i] : 0;
  }
};

// A non-negative integer in 32-bit limbs from the lowest. The largest held below stay
// under 2^180: a subnormal's significand times the 10^53 that brings its digits before
// the point (below 10^9 * 2^149), and the largest float's significand times 2^104.
class WideInteger {
 public:
  explicit WideInteger(std::uint32_t v) : limbs_{v} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t p = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }
  // Quotient rounded down; the remainder is dropped.
  void divide(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t part = rest << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      rest = part % divisor;
    }
    trim();
  }
  void shift_left(int bits) {
    const int whole = bits / 32, part = bits % 32;
    if (part != 0) {
      limbs_[size_] = 0;
      for (int i = size_; i > 0; --i) limbs_[i] = limbs_[i] << part | limbs_[i - 1] >> (32 - part);
      limbs_[0] <<= part;
      ++size_;
    }
    if (whole != 0) {
      for (int i = size_ - 1; i >= 0; --i) limbs_[i + whole] = limbs_[i];
      std::fill_n(limbs_.begin(), whole, 0u);
      size_ += whole;
    }
    trim();
  }
  // Rounded down.
  void shift_right(int bits) {
    const int whole = bits / 32, part = bits % 32;
    if (whole >= size_) {
      limbs_[0] = 0;
      size_ = 1;
      return;
    }
    for (int i = 0; i + whole < size_; ++i) limbs_[i] = limbs_[i + whole];
    size_ -= whole;
    if (part != 0) {
      for (int i = 0; i + 1 < size_; ++i) limbs_[i] = limbs_[i] >> part | limbs_[i + 1] << (32 - part);
      limbs_[size_ - 1] >>= part;
    }
    trim();
  }
  // The value, which the caller knows to be below 2^64.
  std::uint64_t low() const {
    return size_ > 1 ? static_cast<std::uint64_t>(limbs_[1]) << 32 | limbs_[0] : limbs_[0];
  }

 private:
  void trim() {
    while (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
  }
  std::array<std::uint32_t, 9> limbs_{};  // one spare limb for the carries and shifts
  int size_ = 1;
};

constexpr std::uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                            100000, 1000000, 10000000, 100000000, 1000000000};

// floor(m * 2^e * 10^s), which must be below 2^64: all multiplications first, then the
// divisions, each rounding down (two floors in a row give the floor of the whole).
std::uint64_t scaled_down(std::uint32_t m, int e, int s) {
  WideInteger n(m);
  if (e > 0) n.shift_left(e);
  for (int k = s; k > 0; k -= 9) n.multiply(kPowersOfTen[std::min(k, 9)]);
  if (e < 0) n.shift_right(-e);
  for (int k = -s; k > 0; k -= 9) n.divide(kPowersOfTen[std::min(k, 9)]);
  return n.low();
}

// The first 8 significant digits of |v|, truncated (v finite).
Decimal eight_digits(float v) {
  Decimal d;
  // |v| = m * 2^e exactly: m the significand with its hidden bit (none for subnormals).
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= 0x7fffffffu;
  if (bits == 0) return d;
  const std::uint32_t biased = bits >> 23, fraction = bits & 0x7fffffu;
  const std::uint32_t m = biased == 0 ? fraction : fraction | 0x800000u;
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  // 2^b <= |v| < 2^(b+1), so the power of ten of the first digit is floor(b log10 2)
  // or one more; 78913 / 2^18 is log10 2 to 7 digits, close enough for a first guess.
  const int b = e + std::bit_width(m) - 1;
  int p = (b * 78913) >> 18;
  // The digits of |v| from 10^p down to 10^(p-7), enough for eight when p is right.
  std::uint64_t digits = scaled_down(m, e, 7 - p);
  while (digits < 10000000) digits = scaled_down(m, e, 7 - --p);
  while (digits >= 100000000) {
    digits /= 10;  // still the truncation of the exact value
    ++p;
  }
  d.exp10 = p;
  d.count = 8;
  for (int i = 7; i >= 0; --i, digits /= 10) d.digit[i] = static_cast<std::uint8_t>(digits % 10);
  return d;
}

// Adds one unit at index i of the digit list, with carry; a carry out of the first
// digit puts a 1 in front.
void add_unit(Decimal& d, int i) {
  for (; i >= 0; --i) {
    if (++d.digit[i] < 10) return;
    d.digit[i] = 0;
  }
  for (int j = d.count; j > 0; --j) d.digit[j] = d.digit[j - 1];
  d.digit[0] = 1;
  ++d.count;
  ++d.exp10;
}

// Keeps `count` significant digits of d (count may be 0 or negative: the last digit
// kept then lies left of the first significant digit).
Decimal round_significant(Decimal d, int count) {
  if (d.zero()) return d;
  if (count >= 8) {
    // Settle the 8th digit into the 7th; digits past the 8th are zero.
    if (d.digit[7] >= 5) {
      d.digit[7] = 0;
      add_unit(d, 6);
    }
    return d;
  }
  if (count <= 0) {
    // Only a first digit of 5 or more at the next place gives one unit of the last place.
    if (count == 0 && d.digit[0] >= 5) {
      Decimal one;
      one.digit[0] = 1;
      one.count = 1;
      one.exp10 = d.exp10 + 1;
      return one;
    }
    return Decimal{};
  }
  const bool up = d.digit[count] >= 5;
  d.count = count;
  if (up) add_unit(d, count - 1);
  while (d.count > 0 && d.digit[d.count - 1] == 0) --d.count;
  return d;
}

std::string stars(int width) { return std::string(width > 0 ? width : 0, '*'); }

// The text right-justified in `width` columns, or asterisks when it does not fit. The
// fields of the reports are at most 15 characters and stay in the string's own buffer.
std::string right_justify(std::string text, int width) {
  if (static_cast<int>(text.size()) > width) return stars(width);
  text.insert(0, width - text.size(), ' ');
  return text;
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

// Appends the digits of r for the powers from `high` down to `low`.
void append_digits(std::string& s, const Decimal& r, int high, int low) {
  for (int p = high; p >= low; --p) s += static_cast<char>('0' + r.at(p));
}

// Appends E, the sign of e and at least two digits of |e|.
void append_exponent(std::string& s, int e) {
  s += 'E';
  s += e < 0 ? '-' : '+';
  const std::string digits = std::to_string(std::abs(e));
  if (digits.size() < 2) s += '0';
  s += digits;
}

// Fw.d of a finite value whose first 8 digits are `exact`.
std::string fixed_text(const Decimal& exact, bool sign_bit, int width, int decimals) {
  const Decimal r = round_significant(exact, exact.exp10 + 1 + decimals);
  const bool negative = sign_bit && !r.zero();  // a value rounding to zero has no sign
  std::string s;
  if (negative) s += '-';
  if (!r.zero() && r.exp10 >= 0) {
    append_digits(s, r, r.exp10, 0);
  } else if (decimals == 0 || width - decimals - 1 - (negative ? 1 : 0) >= 1) {
    s += '0';  // the optional leading zero of a magnitude below 1
  }
  s += '.';
  append_digits(s, r, -1, -decimals);
  return right_justify(std::move(s), width);
}

}  // namespace

std::string integer_field(std::int32_t v, int width) { return right_justify(std::to_string(v), width); }

std::string fixed_field(float v, int width, int decimals) {
  if (!std::isfinite(v)) return special_field(v, width);
  return fixed_text(eight_digits(v), std::signbit(v), width, decimals);
}

std::string exponent_field(float v, int width, int decimals) {
  if (!std::isfinite(v)) return special_field(v, width);
  const Decimal r = round_significant(eight_digits(v), decimals);
  const bool negative = std::signbit(v) && !r.zero();
  // Value written as 0.d1d2...dd times 10^e.
  const int e = r.zero() ? 0 : r.exp10 + 1;
  std::string s;
  if (negative) s += '-';
  if (width - decimals - 5 - (negative ? 1 : 0) >= 1) s += '0';
  s += '.';
  append_digits(s, r, r.exp10, r.exp10 - decimals + 1);
  append_exponent(s, e);
  return right_justify(std::move(s), width);
}

std::string hex_field(std::int32_t v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(static_cast<std::uint32_t>(v)));
  return right_justify(buf, width);
}

std::string logical_field(std::int32_t word, int width) {
  return std::string(width - 1, ' ') + (word != 0 ? 'T' : 'F');
}

std::string free_real(float v) {
  if (!std::isfinite(v)) return special_field(v, 15);
  if (v == 0.0f) return fixed_field(0.0f, 11, 6);
  const Decimal exact = eight_digits(v);
  // Magnitude rounded to 7 decimal places decides the form.
  const Decimal m = round_significant(exact, exact.exp10 + 1 + 7);
  if (!m.zero() && m.exp10 >= -1 && m.exp10 <= 5) {
    const int before_point = m.exp10 >= 0 ? m.exp10 + 1 : 0;
    return fixed_text(exact, std::signbit(v), 11, 6 - before_point);
  }
  const Decimal r = round_significant(exact, 7);
  std::string s = std::signbit(v) ? "-" : "";
  s += static_cast<char>('0' + r.at(r.exp10));
  s += '.';
  append_digits(s, r, r.exp10 - 1, r.exp10 - 6);
  append_exponent(s, r.exp10);
  return right_justify(std::move(s), 15);
}

}  // namespace tavrin::records
