#include "core/split_mix.h"

#include <cmath>

#include "core/elementary_functions.h"

namespace tavrin::core {

std::uint64_t split_mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t SplitMixStream::next() {
  state_ += kSplitMixIncrement;
  return split_mix(state_);
}

// The top 53 bits fill the mantissa of a double exactly.
double SplitMixStream::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double SplitMixStream::normal() {
  const double u = 1.0 - uniform();  // in (0, 1]: the logarithm stays finite
  const double v = uniform();
  return std::sqrt(-2.0 * elementary::log(u)) * elementary::cos(6.283185307179586 * v);
}

}  // namespace tavrin::core
