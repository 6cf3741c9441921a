// The texts of reals checked against the reference rendering from printf's exact
// expansion, on a seeded random table: any bit pattern (NaN, infinities, subnormals
// included), subnormals alone, powers of ten and their neighbours, exact binary
// fractions (whose decimal expansions end in a 5, the halfway cases of every
// rounding), and the magnitudes a report holds; each under the descriptors of the
// report and under random widths and decimals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "number_text_reference.h"
#include "records/number_text.h"

namespace tavrin::records {
namespace {

struct Edit {
  char code;  // 'F', 'E', or 'L' for the free-format real
  int width = 0;
  int decimals = 0;
};

std::string render(const Edit& e, float v) {
  if (e.code == 'F') return fixed_field(v, e.width, e.decimals);
  if (e.code == 'E') return exponent_field(v, e.width, e.decimals);
  return free_real(v);
}

std::string render_reference(const Edit& e, float v) {
  if (e.code == 'F') return reference::fixed_field(v, e.width, e.decimals);
  if (e.code == 'E') return reference::exponent_field(v, e.width, e.decimals);
  return reference::free_real(v);
}

std::string describe(const Edit& e, float v) {
  char value[64];
  std::snprintf(value, sizeof value, " of %.9g (bits 0x%08x)", static_cast<double>(v), std::bit_cast<std::uint32_t>(v));
  if (e.code == 'L') return std::string("free-format real") + value;
  return e.code + std::to_string(e.width) + "." + std::to_string(e.decimals) + value;
}

// The descriptors of the report and of the run trace, and an exponent form of 7 digits.
const std::vector<Edit> kReportEdits = {{'F', 6, 3},  {'F', 5, 1}, {'F', 5, 0},  {'F', 7, 3},
                                        {'F', 10, 2}, {'F', 8, 4}, {'F', 9, 4},  {'F', 7, 0},
                                        {'F', 7, 4},  {'E', 11, 4}, {'E', 15, 7}, {'L'}};

class Compare {
 public:
  explicit Compare(std::uint32_t seed) : gen_(seed) {}

  // Every report descriptor and a few random ones, some wider than any digit count.
  void check(float v) {
    for (const Edit& e : kReportEdits) check(e, v);
    std::uniform_int_distribution<int> width(1, 48), decimals(0, 40);
    for (int k = 0; k < 3; ++k) {
      const int w = width(gen_);
      check({'F', w, decimals(gen_) % (w + 2)}, v);
      check({'E', w, decimals(gen_) % (w + 2)}, v);
    }
  }

  std::mt19937& gen() { return gen_; }

 private:
  void check(const Edit& e, float v) {
    const std::string got = render(e, v), want = render_reference(e, v);
    if (got == want) return;
    // The first few differences are enough to see the fault.
    if (++failures_ <= 20) ADD_FAILURE() << describe(e, v) << ": '" << got << "', reference '" << want << "'";
  }

  std::mt19937 gen_;
  int failures_ = 0;
};

float from_bits(std::uint32_t b) { return std::bit_cast<float>(b); }

TEST(NumberText, AnyBitPattern) {
  Compare c(1);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 20000; ++i) c.check(from_bits(bits(c.gen())));
  for (const float v : {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                        -std::numeric_limits<float>::denorm_min()})
    c.check(v);
}

TEST(NumberText, Subnormals) {
  Compare c(2);
  std::uniform_int_distribution<std::uint32_t> fraction(1, (1u << 23) - 1), sign(0, 1);
  for (int i = 0; i < 5000; ++i) c.check(from_bits(sign(c.gen()) << 31 | fraction(c.gen())));
}

TEST(NumberText, PowersOfTenAndTheirNeighbours) {
  Compare c(3);
  for (int p = -45; p <= 38; ++p) {
    const float t = std::pow(10.0f, static_cast<float>(p));
    float below = t, above = t;
    for (int k = 0; k < 4; ++k) {
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, std::numeric_limits<float>::infinity());
      for (const float v : {below, above, -below, -above}) c.check(v);
    }
    c.check(t);
    c.check(-t);
    // The largest values below the carries of the 8-digit and 7-digit roundings.
    for (const double nines : {0.99999995, 0.9999995, 0.999995, 0.99995})
      c.check(static_cast<float>(nines * std::pow(10.0, p)));
  }
}

TEST(NumberText, ExactBinaryFractions) {
  // n / 2^k ends its decimal expansion in a 5: the cases where truncation after the
  // 8th digit and half-up rounding are decided by the last digit of the exact value.
  Compare c(4);
  std::uniform_int_distribution<int> mantissa(1, (1 << 24) - 1), shift(-40, 24), small(1, 999);
  for (int i = 0; i < 8000; ++i) c.check(std::ldexp(static_cast<float>(mantissa(c.gen())), shift(c.gen())));
  for (int i = 0; i < 2000; ++i) c.check(-std::ldexp(static_cast<float>(small(c.gen())), -shift(c.gen()) % 20));
  for (const float v : {0.5f, 0.25f, 0.125f, 0.0625f, 2.5f, 9999999.5f, 1234567.5f, 0.05f, 5.0e-5f})
    c.check(v);
}

TEST(NumberText, ReportMagnitudes) {
  // Direction cosines, angles, stresses and misfits, both as computed and as values of
  // few decimals (the nearest float to k / 10^d, just above or below the decimal tie).
  Compare c(5);
  std::uniform_real_distribution<float> cosine(-1.0f, 1.0f), angle(-360.0f, 360.0f), misfit(0.0f, 1.0e4f);
  std::uniform_int_distribution<int> tenths(-99999, 99999), places(0, 6);
  for (int i = 0; i < 3000; ++i) {
    c.check(cosine(c.gen()));
    c.check(angle(c.gen()));
    c.check(misfit(c.gen()));
    const float decimal = static_cast<float>(tenths(c.gen())) / std::pow(10.0f, static_cast<float>(places(c.gen())));
    c.check(decimal);
    c.check(decimal + 0.5f * std::pow(10.0f, -static_cast<float>(places(c.gen()))));
  }
}

}  // namespace
}  // namespace tavrin::records
