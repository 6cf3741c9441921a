// The random numbers of the analyses: seeds of replicates, restarts and samples
// derived from one base seed and the item's index, and a small stream for drawing
// grains. Every item draws from its own stream, so that what it finds does not depend
// on which thread runs it or in what order. The stream is the program's one mixing
// generator (core/split_mix.h), started from (base, index).
#pragma once

#include <cstdint>

#include "core/split_mix.h"

namespace tavrin::analyses {

// A seed for the search's random stream from (base, index): odd, in 1 .. 2^31 - 1
// (an odd seed gives the search's multiplicative generator its full period).
std::int32_t derived_seed(std::int64_t base, std::int64_t index);

class DrawStream : public core::SplitMixStream {
 public:
  DrawStream(std::int64_t base, std::int64_t index);

  // A whole number in 0 .. n-1 (n at least 1), every value equally likely.
  std::uint32_t below(std::uint32_t n);
};

}  // namespace tavrin::analyses
