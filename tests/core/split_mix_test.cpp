// The mixing generator behind every drawn sample and synthetic set: its sequence is
// the published splitmix64 one, so that a seed makes the same data anywhere.
#include "core/split_mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tavrin::core {
namespace {

TEST(SplitMix, PublishedSequence) {
  struct Case {
    std::uint64_t seed;
    std::uint64_t first, second, third;
  };
  const Case cases[] = {
      {0, 0xe220a8397b1dcdafull, 0x6e789e6aa1b965f4ull, 0x06c45d188009454full},
      {12345, 0x22118258a9d111a0ull, 0x346edce5f713f8edull, 0},
  };
  for (const Case& c : cases) {
    SplitMixStream s(c.seed);
    EXPECT_EQ(s.next(), c.first) << c.seed;
    EXPECT_EQ(s.next(), c.second) << c.seed;
    if (c.third != 0) {
      EXPECT_EQ(s.next(), c.third) << c.seed;
    }
  }
}

// A uniform number is the top 53 bits of the next draw, so it is below 1; a normal one
// is finite even when the uniform draw is 0.
TEST(SplitMix, UniformAndNormalDraws) {
  SplitMixStream bits(0), uniform(0);
  EXPECT_EQ(uniform.uniform(), static_cast<double>(bits.next() >> 11) * 0x1.0p-53);
  SplitMixStream s(7);
  for (int k = 0; k < 10000; ++k) {
    const double u = s.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    ASSERT_TRUE(std::isfinite(s.normal()));
  }
}

}  // namespace
}  // namespace tavrin::core
