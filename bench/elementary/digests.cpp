// Prints, for each function the engine computes with (the classic run's float ones and the
// double ones), one number folding the bits of its values on N arguments spread over the
// ranges the engine uses. Built natively and for
// WebAssembly by bench/elementary-builds.sh, whose two listings must be the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/elementary_functions.h"
#include "core/single_precision_functions.h"

namespace E = tavrin::core::elementary;
namespace S = tavrin::core::single;

namespace {

// Each step XORs the whole 64-bit value in and then multiplies, so the digest depends on the order
// of the values as well as on their bits.
std::uint64_t fold(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

template <typename Value>
void print_digest(const char* name, long n, Value (*value)(long, long)) {
  std::uint64_t h = 1469598103934665603ull;
  for (long i = 0; i < n; ++i) {
    const Value v = value(i, n);
    std::uint64_t bits = 0;
    // The exact bit pattern is folded, so a negative zero or a different last bit changes the
    // digest; a float fills only the low four bytes and the rest stay zero.
    std::memcpy(&bits, &v, sizeof v);
    h = fold(h, bits);
  }
  std::printf("%-8s %016llx\n", name, static_cast<unsigned long long>(h));
}

// Midpoints of n equal slices of [0, 1); for n = 4 these are 0.125, 0.375, 0.625 and 0.875, so the
// ends 0 and 1 are never reached.
double unit(long i, long n) { return (i + 0.5) / n; }
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric count reads as 0, and then every digest is just the starting value.
  const long n = argc > 1 ? std::atol(argv[1]) : 10000000;
  print_digest<float>("sinf", n, [](long i, long n) { return S::sin(static_cast<float>(-2 * kTwoPi + 4 * kTwoPi * unit(i, n))); });
  print_digest<float>("cosf", n, [](long i, long n) { return S::cos(static_cast<float>(-2 * kTwoPi + 4 * kTwoPi * unit(i, n))); });
  print_digest<float>("asinf", n, [](long i, long n) { return S::asin(static_cast<float>(-1 + 2 * unit(i, n))); });
  print_digest<float>("acosf", n, [](long i, long n) { return S::acos(static_cast<float>(-1 + 2 * unit(i, n))); });
  print_digest<float>("atanf", n, [](long i, long n) { return S::atan(static_cast<float>(-50 + 100 * unit(i, n))); });
  print_digest<float>("sqrtf", n, [](long i, long n) { return std::sqrt(static_cast<float>(4 * unit(i, n))); });
  print_digest<double>("sin", n, [](long i, long n) { return E::sin(-2 * kTwoPi + 4 * kTwoPi * unit(i, n)); });
  print_digest<double>("cos", n, [](long i, long n) { return E::cos(-2 * kTwoPi + 4 * kTwoPi * unit(i, n)); });
  print_digest<double>("asin", n, [](long i, long n) { return E::asin(-1 + 2 * unit(i, n)); });
  print_digest<double>("acos", n, [](long i, long n) { return E::acos(-1 + 2 * unit(i, n)); });
  print_digest<double>("atan", n, [](long i, long n) { return E::atan(-50 + 100 * unit(i, n)); });
  print_digest<double>("atan2", n, [](long i, long n) {
    // The angle covers one turn, and the radius cycles from 0.001 to 9.761 with period 977; the
    // 1e-12 nudge moves y slightly off the circle.
    const double a = kTwoPi * unit(i, n), r = 1e-3 + (i % 977) * 0.01;
    return E::atan2(r * E::sin(a) + 1e-12 * (i % 13), r * E::cos(a));
  });
  print_digest<double>("exp", n, [](long i, long n) { return E::exp(-30 + 60 * unit(i, n)); });
  print_digest<double>("log", n, [](long i, long n) { return E::log(1e-9 + 10 * unit(i, n)); });
  // The exponent runs from -3 to 3 from the fractional part of i times a constant, so it does not
  // rise in step with the base.
  print_digest<double>("pow", n, [](long i, long n) { return E::pow(1e-3 + 10 * unit(i, n), -3 + 6 * std::fmod(i * 0.618033988749895, 1.0)); });
  print_digest<double>("hypot", n, [](long i, long n) { return E::hypot((1 + i % 7) * E::cos(kTwoPi * unit(i, n)), E::sin(kTwoPi * unit(i, n))); });
  print_digest<double>("erfc", n, [](long i, long n) { return E::erfc(-8 + 16 * unit(i, n)); });
  print_digest<double>("sqrt", n, [](long i, long n) { return std::sqrt(4 * unit(i, n)); });
  // fmod keeps the sign of -1000..1000, so results lie between -360 and 360.
  print_digest<double>("fmod", n, [](long i, long n) { return std::fmod(-1000 + 2000 * unit(i, n), 360.0); });
  return 0;
}
