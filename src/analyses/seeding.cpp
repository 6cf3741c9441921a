/*
 * Derives per-item seeds and draw streams from (base, index) by mixing the base and the index into
 * one start value; a seed applies one more mixing step to that start, and a stream begins its
 * sequence there.
 */
#include "analyses/seeding.h"

namespace tavrin::analyses {

namespace {

using core::kSplitMixIncrement;
using core::split_mix;

std::uint64_t start_of(std::int64_t base, std::int64_t index) {
  return split_mix(split_mix(static_cast<std::uint64_t>(base) + kSplitMixIncrement) ^
                   (static_cast<std::uint64_t>(index) * kSplitMixIncrement));
}

}  // namespace

std::int32_t derived_seed(std::int64_t base, std::int64_t index) {
  // The mask keeps the low 31 bits and the or sets the lowest one, so the seed is always odd and
  // positive.
  return static_cast<std::int32_t>((split_mix(start_of(base, index)) & 0x7FFFFFFFull) | 1ull);
}

DrawStream::DrawStream(std::int64_t base, std::int64_t index) : core::SplitMixStream(start_of(base, index)) {}

std::uint32_t DrawStream::below(std::uint32_t n) {
  // Rejection of the uneven top of the range keeps every value equally likely.
  const std::uint64_t limit = (~std::uint64_t{0}) - (~std::uint64_t{0}) % n;
  std::uint64_t v = next();
  while (v >= limit) v = next();
  return static_cast<std::uint32_t>(v % n);
}

}  // namespace tavrin::analyses
