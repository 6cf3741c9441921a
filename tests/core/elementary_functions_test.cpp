// The program's own elementary functions: exact where the value is exact, within a few
// units in the last place elsewhere (measured against the C library's long double
// functions, which carry 11 more bits), and their bits pinned so that any change (a fused multiply-add, a
// reordered sum, another coefficient) shows here before it shows in a report.
#include "core/elementary_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace tavrin::core {
namespace {

namespace E = elementary;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Stricter than ==: NaN matches NaN, and the sign of a zero must agree, since -0.0 == 0.0 would
// hide a lost sign such as sin(-0) returning +0.
bool same_value(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(ElementaryFunctions, ExactAndSpecialValues) {
  struct Case {
    const char* what;
    double got, expected;
  };
  const double pi = 3.141592653589793, half_pi = 1.5707963267948966;
  // Besides exact values, the table pins the edges. exp overflows to infinity at 710 and
  // underflows to 0 at -746, and asin and acos give NaN just outside [-1, 1]. A zero's sign picks
  // the side of atan2's branch cut (±pi). pow of NaN to 0 is 1, an infinity wins over NaN in
  // hypot, and erfc saturates to 0 and 2 at ±30.
  const Case cases[] = {
      {"sin 0", E::sin(0.0), 0.0},
      {"sin -0", E::sin(-0.0), -0.0},
      {"cos 0", E::cos(0.0), 1.0},
      {"sin inf", E::sin(kInf), kNaN},
      {"cos nan", E::cos(kNaN), kNaN},
      {"atan 0", E::atan(-0.0), -0.0},
      {"atan inf", E::atan(kInf), half_pi},
      {"atan -inf", E::atan(-kInf), -half_pi},
      {"atan 1", E::atan(1.0), 0.7853981633974483},
      {"atan2 +0,-1", E::atan2(0.0, -1.0), pi},
      {"atan2 -0,-1", E::atan2(-0.0, -1.0), -pi},
      {"atan2 -0,+1", E::atan2(-0.0, 1.0), -0.0},
      {"atan2 1,0", E::atan2(1.0, 0.0), half_pi},
      {"atan2 -1,-0", E::atan2(-1.0, -0.0), -half_pi},
      {"atan2 -1,-1", E::atan2(-1.0, -1.0), -3 * 0.7853981633974483},
      {"atan2 nan", E::atan2(kNaN, 1.0), kNaN},
      {"asin 1", E::asin(1.0), half_pi},
      {"asin -1", E::asin(-1.0), -half_pi},
      {"asin 1.5", E::asin(1.5), kNaN},
      {"acos 1", E::acos(1.0), 0.0},
      {"acos -1", E::acos(-1.0), pi},
      {"acos -1.0000001", E::acos(-1.0000001), kNaN},
      {"exp 0", E::exp(0.0), 1.0},
      {"exp 710", E::exp(710.0), kInf},
      {"exp -746", E::exp(-746.0), 0.0},
      {"log 1", E::log(1.0), 0.0},
      {"log 0", E::log(0.0), -kInf},
      {"log -1", E::log(-1.0), kNaN},
      {"log inf", E::log(kInf), kInf},
      {"pow 0.5^3", E::pow(0.5, 3.0), 0.125},
      {"pow -2^3", E::pow(-2.0, 3.0), -8.0},
      {"pow 2^-2", E::pow(2.0, -2.0), 0.25},
      {"pow x^0", E::pow(kNaN, 0.0), 1.0},
      {"pow -2^0.5", E::pow(-2.0, 0.5), kNaN},
      {"pow 0^-1", E::pow(0.0, -1.0), kInf},
      {"hypot 3,4", E::hypot(3.0, -4.0), 5.0},
      {"hypot 0,0", E::hypot(0.0, 0.0), 0.0},
      {"hypot inf,nan", E::hypot(kInf, kNaN), kInf},
      {"hypot huge", E::hypot(1e300, 1e300), 1.4142135623730951e300},
      {"erfc 0", E::erfc(0.0), 1.0},
      {"erfc 30", E::erfc(30.0), 0.0},
      {"erfc -30", E::erfc(-30.0), 2.0},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_value(c.got, c.expected)) << c.what << ": " << c.got;
}

// Units in the last place between a double and the long double value.
double ulps(double got, long double exact) {
  // The unit is the gap from the reference, rounded to double, up to the next double; near 1.0
  // that is 2^-52. A zero reference has no such gap, so any nonzero result counts as far outside
  // every bound.
  const double e = static_cast<double>(exact);
  if (e == 0.0) return got == 0.0 ? 0.0 : 1e9;
  const double unit = std::nextafter(std::fabs(e), kInf) - std::fabs(e);
  // The difference is taken in long double so that errors smaller than one double unit are not
  // lost to rounding.
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact)) / unit;
}

// One accuracy sweep: a function of ours checked against a long double reference over [from, to],
// with the worst error allowed in units in the last place.
struct Sweep {
  const char* name;
  std::function<double(double)> ours;
  std::function<long double(long double)> exact;
  double from, to;
  double max_ulps;
};

TEST(ElementaryFunctions, AccurateOverTheEnginesRanges) {
  const double two_pi = 6.283185307179586;
  // Bounds are tight for most functions and loose for pow with a fractional exponent (32) and for
  // erfc (64). They are looser still in erfc's tail (1000), where the results are tiny.
  const Sweep sweeps[] = {
      {"sin", [](double x) { return E::sin(x); }, [](long double x) { return sinl(x); }, -4 * two_pi, 4 * two_pi, 2},
      {"cos", [](double x) { return E::cos(x); }, [](long double x) { return cosl(x); }, -4 * two_pi, 4 * two_pi, 2},
      {"atan", [](double x) { return E::atan(x); }, [](long double x) { return atanl(x); }, -50, 50, 3},
      {"asin", [](double x) { return E::asin(x); }, [](long double x) { return asinl(x); }, -1, 1, 4},
      {"acos", [](double x) { return E::acos(x); }, [](long double x) { return acosl(x); }, -1, 1, 4},
      {"atan2 around the circle", [](double a) { return E::atan2(3 * std::sin(a), 3 * std::cos(a)); },
       [](long double a) {
         // The reference gets the same double arguments from std::sin and std::cos as ours does,
         // so only atan2 itself is compared; hypot below is built the same way.
         return atan2l(3 * std::sin(static_cast<double>(a)), 3 * std::cos(static_cast<double>(a)));
       },
       -3.14, 3.14, 3},
      {"exp", [](double x) { return E::exp(x); }, [](long double x) { return expl(x); }, -30, 30, 2},
      {"log", [](double x) { return E::log(x); }, [](long double x) { return logl(x); }, 1e-9, 10, 3},
      {"log near 1", [](double x) { return E::log(x); }, [](long double x) { return logl(x); }, 0.9, 1.1, 3},
      {"hypot", [](double a) { return E::hypot(3 * std::sin(a), 0.5 * std::cos(a)); },
       [](long double a) {
         return hypotl(3 * std::sin(static_cast<double>(a)), 0.5 * std::cos(static_cast<double>(a)));
       },
       -3.14, 3.14, 2},
      {"pow of a whole exponent", [](double x) { return E::pow(x, 7.0); }, [](long double x) { return powl(x, 7); },
       0.01, 10, 6},
      {"pow", [](double x) { return E::pow(x, 2.5); }, [](long double x) { return powl(x, 2.5L); }, 0.001, 10,
       32},
      {"erfc", [](double x) { return E::erfc(x); }, [](long double x) { return erfcl(x); }, -6, 2, 64},
      {"erfc tail", [](double x) { return E::erfc(x); }, [](long double x) { return erfcl(x); }, 2, 26, 1000},
  };
  const int n = 200000;
  for (const Sweep& s : sweeps) {
    double worst = 0.0, worst_at = 0.0;
    for (int i = 0; i < n; ++i) {
      // Samples sit at cell midpoints, so the interval ends, such as ±1 for asin and acos, are
      // never sampled; the exact cases cover them.
      const double x = s.from + (s.to - s.from) * (i + 0.5) / n;
      const double u = ulps(s.ours(x), s.exact(x));
      // The place of the worst error is kept for the failure message.
      if (u > worst) worst = u, worst_at = x;
    }
    EXPECT_LE(worst, s.max_ulps) << s.name << " at " << worst_at;
  }
}

// The bits of every function on a fixed sweep, folded into one number per function. The
// WebAssembly build must give the same numbers, so these change only with
// a deliberate change of the functions.
std::uint64_t fold(std::uint64_t h, std::uint64_t bits) { return (h ^ bits) * 0x100000001b3ull; }

// Folds the raw bits of value(0) .. value(n - 1) into one number, so a change in any bit of any
// result changes the digest.
template <typename T>
std::uint64_t digest(const std::function<T(int)>& value, int n) {
  // The start value and fold's multiplier are those of 64-bit FNV-1a, applied here a whole word at
  // a time rather than per byte.
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < n; ++i) {
    const T v = value(i);
    // Eight-byte types fold as one 64-bit word, and others as a 32-bit word widened to 64 bits.
    // memcpy copies the bits without breaking aliasing rules.
    if constexpr (sizeof(T) == 8) {
      std::uint64_t b;
      std::memcpy(&b, &v, 8);
      h = fold(h, b);
    } else {
      std::uint32_t b;
      std::memcpy(&b, &v, 4);
      h = fold(h, b);
    }
  }
  return h;
}

TEST(ElementaryFunctions, BitsArePinned) {
  const int n = 100000;
  // Midpoint samples as in the accuracy sweep, over 100000 cells.
  auto at = [n](int i, double from, double to) { return from + (to - from) * (i + 0.5) / n; };
  struct Pin {
    const char* name;
    std::uint64_t digest;
  };
  // Two-argument functions pair the i-th sample of one range with the mirrored sample of the
  // other, so both arguments change across the sweep; pow covers exponents from -3 to 3.
  const Pin pins[] = {
      {"sin", digest<double>([&](int i) { return E::sin(at(i, -30, 30)); }, n)},
      {"cos", digest<double>([&](int i) { return E::cos(at(i, -30, 30)); }, n)},
      {"atan2", digest<double>([&](int i) { return E::atan2(at(i, -2, 3), at(n - 1 - i, -3, 2)); }, n)},
      {"asin", digest<double>([&](int i) { return E::asin(at(i, -1, 1)); }, n)},
      {"acos", digest<double>([&](int i) { return E::acos(at(i, -1, 1)); }, n)},
      {"exp", digest<double>([&](int i) { return E::exp(at(i, -40, 40)); }, n)},
      {"log", digest<double>([&](int i) { return E::log(at(i, 1e-6, 100)); }, n)},
      {"pow", digest<double>([&](int i) { return E::pow(at(i, 0.01, 10), at(n - 1 - i, -3, 3)); }, n)},
      {"hypot", digest<double>([&](int i) { return E::hypot(at(i, -5, 5), at(n - 1 - i, -1, 1)); }, n)},
      {"erfc", digest<double>([&](int i) { return E::erfc(at(i, -8, 8)); }, n)},
  };
  // All digests are compared as one printed string, so a failure shows every new value at once,
  // ready to be copied in after a deliberate change.
  std::string printed;
  for (const Pin& p : pins) printed += std::string(p.name) + " " + std::to_string(p.digest) + "\n";
  EXPECT_EQ(printed,
            "sin 391583483674969497\n"
            "cos 14388032542539864678\n"
            "atan2 8318460573243552375\n"
            "asin 12413275258965624765\n"
            "acos 1176317515486240092\n"
            "exp 3512891021040686466\n"
            "log 1759418532518638919\n"
            "pow 2648953307656984420\n"
            "hypot 4116622169054370293\n"
            "erfc 10207974553975695095\n");
}

}  // namespace
}  // namespace tavrin::core
