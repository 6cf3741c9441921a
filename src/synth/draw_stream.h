// The synthetic-data tool's random draws: the program's one mixing generator
// (core/split_mix.h), whose sequence is fixed by the seed alone, so that a data set made
// with --seed S can be made again anywhere.
#pragma once

#include <cstdint>

#include "core/split_mix.h"

namespace tavrin::synth {

class DrawStream : public core::SplitMixStream {
 public:
  explicit DrawStream(std::uint64_t seed) : core::SplitMixStream(seed) {}

  // Uniform whole number in [lo, hi].
  int uniform_int(int lo, int hi);
};

}  // namespace tavrin::synth
