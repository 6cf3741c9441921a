// The classic run's single-precision functions must give glibc's bits (the classic
// report's ties and roundings depend on them) and the same bits on every build.
#include "core/single_precision_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace tavrin::core {
namespace {

std::uint32_t bits_of(float x) {
  std::uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

float float_of(std::uint32_t u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

struct Function {
  const char* name;
  float (*ours)(float);
  float (*c_library)(float);
  // glibc's variant for processors with fused multiply-add rounds the sine and cosine
  // polynomial differently in about one argument in 10^8.
  long allowed_per_10_8;
  bool unit_domain;  // asin and acos: swept over [-1, 1]
};

const Function kFunctions[] = {
    {"sin", single::sin, ::sinf, 3, false},   {"cos", single::cos, ::cosf, 3, false},
    {"asin", single::asin, ::asinf, 0, true}, {"acos", single::acos, ::acosf, 0, true},
    {"atan", single::atan, ::atanf, 0, false},
};

// Every 127th float bit pattern, both signs, every exponent: about 34 million arguments.
TEST(SinglePrecisionFunctions, AreTheCLibrarysOnGlibc) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the C library is not glibc";
#endif
  for (const Function& f : kFunctions) {
    long tried = 0, differ = 0;
    std::string first;
    for (std::uint64_t u = 0; u < 0x100000000ull; u += 127) {
      const float x = float_of(static_cast<std::uint32_t>(u));
      ++tried;
      const float a = f.ours(x), b = f.c_library(x);
      if (bits_of(a) != bits_of(b) && !(std::isnan(a) && std::isnan(b))) {
        if (first.empty()) first = std::to_string(x);
        ++differ;
      }
    }
    EXPECT_LE(differ * 100000000.0 / tried, f.allowed_per_10_8 + 0.0)
        << f.name << ": " << differ << " of " << tried << ", first at " << first;
  }
}

TEST(SinglePrecisionFunctions, SpecialValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(single::sin(inf)));
  EXPECT_TRUE(std::isnan(single::cos(-inf)));
  EXPECT_TRUE(std::isnan(single::sin(nan)));
  EXPECT_TRUE(std::isnan(single::asin(1.5f)));
  EXPECT_TRUE(std::isnan(single::acos(-1.0000001f)));
  EXPECT_TRUE(std::isnan(single::atan(nan)));
  EXPECT_EQ(bits_of(single::sin(-0.0f)), bits_of(-0.0f));
  EXPECT_EQ(single::cos(0.0f), 1.0f);
  EXPECT_EQ(single::acos(1.0f), 0.0f);
  EXPECT_EQ(single::acos(-1.0f), 3.14159274f);
  EXPECT_EQ(single::asin(-1.0f), -1.57079637f);
  EXPECT_EQ(single::atan(inf), 1.57079637f);
  EXPECT_EQ(single::atan(-1e30f), -1.57079637f);
}

// One number folding the bits of each function on a sweep of its range: the WebAssembly
// build must give the same numbers, so they change only with the functions.
TEST(SinglePrecisionFunctions, BitsArePinned) {
  std::string printed;
  for (const Function& f : kFunctions) {
    std::uint64_t h = 1469598103934665603ull;
    const double from = f.unit_domain ? -1.0 : -300.0, to = f.unit_domain ? 1.0 : 300.0;
    const int n = 1000000;
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(from + (to - from) * (i + 0.5) / n);
      h = (h ^ bits_of(f.ours(x))) * 0x100000001b3ull;
    }
    printed += std::string(f.name) + " " + std::to_string(h) + "\n";
  }
  EXPECT_EQ(printed,
            "sin 12423147448480774735\n"
            "cos 17292698684899998337\n"
            "asin 4612234159882432593\n"
            "acos 17283605964090256278\n"
            "atan 2223090961223385155\n");
}

}  // namespace
}  // namespace tavrin::core
