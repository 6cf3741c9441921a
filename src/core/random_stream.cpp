#include "core/random_stream.h"

namespace tavrin::core {

namespace {

// Single-precision 2^-31: the generator's integers become fractions of one.
constexpr float kTwoToMinus31 = 4.656613E-10f;

}  // namespace

// The product modulo 2^32 kept to its low 31 bits, in unsigned arithmetic where
// wrapping is defined, so that a negative seed works too.
void RandomStream::step(std::int32_t ix, std::int32_t& next, float& fraction) {
  const std::uint32_t product = static_cast<std::uint32_t>(ix) * 65539u;
  next = static_cast<std::int32_t>(product & 0x7FFFFFFFu);
  fraction = static_cast<float>(next) * kTwoToMinus31;
}

float RandomStream::next(float scale) {
  std::int32_t iy = 0;
  float u = 0.0f;
  step(seed_, iy, u);
  seed_ = iy;
  return u * scale;
}

}  // namespace tavrin::core
