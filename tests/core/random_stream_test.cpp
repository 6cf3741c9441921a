// The search's random numbers: the generator's sequence from chosen seeds, and a
// stream's draws.
#include "core/random_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tavrin::core {
namespace {

constexpr float kPi = 3.141593f;

struct GeneratorCase {
  std::int32_t ix;
  std::int32_t iy;
};

class Generator : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(Generator, NextIntegerAndFraction) {
  std::int32_t iy = -5;
  float u = -1.0f;
  RandomStream::step(GetParam().ix, iy, u);
  EXPECT_EQ(iy, GetParam().iy);
  // The fraction is the integer, rounded to single precision, times 2^-31.
  EXPECT_EQ(u, std::ldexp(static_cast<float>(GetParam().iy), -31));
}

INSTANTIATE_TEST_SUITE_P(
    RandomStream, Generator,
    ::testing::Values(GeneratorCase{0, 0},  // seed 0 stays 0: every draw is 0
                      GeneratorCase{1, 65539}, GeneratorCase{65539, 393225}, GeneratorCase{393225, 1769499},
                      GeneratorCase{2718, 178135002},
                      // Negative seeds: the product is reduced to its low 31 bits.
                      GeneratorCase{-1, 2147418109}, GeneratorCase{INT32_MIN, 0},
                      GeneratorCase{2147483647, 2147418109},
                      // The largest integer, whose fraction rounds up to 1.0 itself.
                      GeneratorCase{1670272341, 2147483647}));

TEST(RandomStream, FractionReachesOne) {
  std::int32_t iy = 0;
  float u = 0.0f;
  RandomStream::step(1670272341, iy, u);
  EXPECT_EQ(u, 1.0f);
}

TEST(RandomStream, DrawAdvancesTheSeedAndScales) {
  RandomStream stream(1);
  const std::int32_t expected[] = {65539, 393225, 1769499, 7077969};
  for (std::int32_t iy : expected) {
    const float v = stream.next(kPi);
    EXPECT_EQ(stream.seed(), iy);
    EXPECT_EQ(v, std::ldexp(static_cast<float>(iy), -31) * kPi);
  }
}

// A copy is a branch: it draws what the original would have drawn.
TEST(RandomStream, CopyDrawsTheSameSequence) {
  RandomStream a(2718);
  a.next(1.0f);
  RandomStream b = a;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(a.next(kPi), b.next(kPi)) << k;
}

}  // namespace
}  // namespace tavrin::core
