// The synthetic-data tool's own random numbers: a small generator whose sequence is
// fixed by the seed alone, on every compiler and library, so that a data set made with
// --seed S can be made again anywhere.
#pragma once

#include <cstdint>

namespace tavrin::synth {

class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed) : state_(seed) {}

  // 64 random bits (splitmix64).
  std::uint64_t next_bits();
  // Uniform in [0, 1).
  double uniform();
  // Uniform whole number in [lo, hi].
  int uniform_int(int lo, int hi);
  // Standard normal deviate (Box-Muller; one value per call).
  double normal();

 private:
  std::uint64_t state_;
};

}  // namespace tavrin::synth
