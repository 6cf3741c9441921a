#include "analyses/seeding.h"

#include <cmath>

namespace tavrin::analyses {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t start_of(std::int64_t base, std::int64_t index) {
  return mix(mix(static_cast<std::uint64_t>(base) + kGolden) ^ (static_cast<std::uint64_t>(index) * kGolden));
}

}  // namespace

std::int32_t derived_seed(std::int64_t base, std::int64_t index) {
  return static_cast<std::int32_t>((mix(start_of(base, index)) & 0x7FFFFFFFull) | 1ull);
}

DrawStream::DrawStream(std::int64_t base, std::int64_t index) : state_(start_of(base, index)) {}

std::uint64_t DrawStream::next() {
  state_ += kGolden;
  return mix(state_);
}

std::uint32_t DrawStream::below(std::uint32_t n) {
  // Rejection of the uneven top of the range keeps every value equally likely.
  const std::uint64_t limit = (~std::uint64_t{0}) - (~std::uint64_t{0}) % n;
  std::uint64_t v = next();
  while (v >= limit) v = next();
  return static_cast<std::uint32_t>(v % n);
}

double DrawStream::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double DrawStream::normal() {
  // Box-Muller; 1 - u keeps the logarithm away from zero.
  const double u = 1.0 - uniform();
  const double v = uniform();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

}  // namespace tavrin::analyses
