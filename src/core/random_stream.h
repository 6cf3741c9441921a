// The search's own random numbers: a multiplicative congruential generator on 31 bits
// (multiplier 65539), whose fractions are the integers times 2^-31 in single precision.
// A stream is a plain value: copy it to branch, give each thread its own.
#pragma once

#include <cstdint>

namespace tavrin::core {

class RandomStream {
 public:
  explicit RandomStream(std::int32_t seed) : seed_(seed) {}

  // One generator step from ix: the next integer and its fraction of one, in 0 .. 1.
  static void step(std::int32_t ix, std::int32_t& next, float& fraction);

  // The next draw, a fraction of one times scale; advances the stream.
  float next(float scale);

  std::int32_t seed() const { return seed_; }

 private:
  std::int32_t seed_;
};

}  // namespace tavrin::core
