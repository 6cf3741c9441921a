// The one generator of the numbers drawn outside the classic search: the analyses'
// replicates, restarts and test samples, and the synthetic data sets. A 64-bit counter
// mixed by the splitmix64 finaliser, written out here so that a seed gives the same
// numbers with every compiler and library (the standard library's distributions do not).
#pragma once

#include <cstdint>

namespace tavrin::core {

// The counter's step, the 64-bit golden ratio.
inline constexpr std::uint64_t kSplitMixIncrement = 0x9E3779B97F4A7C15ull;

// The finaliser: every bit of z spread over the 64 bits of the result.
std::uint64_t split_mix(std::uint64_t z);

class SplitMixStream {
 public:
  explicit SplitMixStream(std::uint64_t state) : state_(state) {}

  // 64 random bits.
  std::uint64_t next();
  // Uniform in [0, 1), 53 random bits.
  double uniform();
  // A number of the standard normal law (Box-Muller, one value per call).
  double normal();

 private:
  std::uint64_t state_;
};

}  // namespace tavrin::core
