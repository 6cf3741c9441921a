#include "synth/random_stream.h"

#include <cmath>
#include <numbers>

namespace tavrin::synth {

std::uint64_t RandomStream::next_bits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double RandomStream::uniform() {
  // The top 53 bits fill the mantissa of a double exactly.
  return static_cast<double>(next_bits() >> 11) * 0x1.0p-53;
}

int RandomStream::uniform_int(int lo, int hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
  return lo + static_cast<int>(next_bits() % span);
}

double RandomStream::normal() {
  const double u1 = 1.0 - uniform();  // in (0, 1]: the logarithm stays finite
  const double u2 = uniform();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

}  // namespace tavrin::synth
