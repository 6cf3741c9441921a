// The shortest text of a float is written without std::to_chars (a C++ library may lack
// its floating-point form), so it is checked here against to_chars itself.
#include "outputs/value_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace tavrin::outputs {
namespace {

float from_bits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string library_text(float value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

TEST(ShortestText, KnownValues) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},         {-0.0f, "-0"},          {0.0f, "0"},           {1.0f, "1"},
      {0.5f, "0.5"},         {100.0f, "100"},        {1e10f, "1e+10"},      {1.5e-5f, "1.5e-05"},
      {0.0001f, "1e-04"},    {0.001f, "0.001"},      {123456.7f, "123456.7"}, {-2.75f, "-2.75"},
      {33584488.0f, "33584488"},
      {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest_text(c.value), c.text) << c.text;
  EXPECT_EQ(shortest_text(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// Every 4099th bit pattern (both signs, subnormals, every exponent) and every power of
// two, where the gap below a float is half the gap above it.
TEST(ShortestText, SameAsTheLibrarysShortestForm) {
  int mismatches = 0;
  const auto check = [&](float f) {
    if (std::isnan(f)) return;
    const std::string ours = shortest_text(f), theirs = library_text(f);
    if (ours != theirs && ++mismatches <= 10) ADD_FAILURE() << "ours '" << ours << "', to_chars '" << theirs << "'";
  };
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) check(from_bits(static_cast<std::uint32_t>(bits)));
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      const std::uint32_t bits = sign | (exponent << 23);
      check(from_bits(bits));
      check(from_bits(bits + 1));
      if (bits > 0) check(from_bits(bits - 1));
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tavrin::outputs
