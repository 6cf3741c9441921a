#include "core/elementary_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tavrin::core::elementary {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSixthPi = 0.5235987755982989;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTanTwelfthPi = 0.2679491924311227;
constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kOneOverSqrtPi = 0.5641895835477563;
constexpr double kTwoOverSqrtPi = 1.1283791670955126;

// pi/2 in three parts: the first two have 33 significant bits, so k times them is exact
// for |k| < 2^20, and the reduction x - k pi/2 keeps its digits.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// ln 2 in two parts; the first has 32 significant bits, so k ln2_hi is exact for the
// exponents of a double.
constexpr double kLn2Hi = 0.6931471806019545;
constexpr double kLn2Lo = -4.2009150726810846e-11;
constexpr double kOneOverLn2 = 1.4426950408889634;

constexpr double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }  // exact to 22!

// Coefficients of the Taylor series, highest degree first, for Horner's scheme; each is
// the correctly rounded reciprocal of a whole number.
template <int Count>
struct Coefficients {
  double value[Count];
};

// sin r = r + r^3 (-1/3! + r^2 (1/5! - ...)): 1/3!, ..., 1/21! with their signs.
constexpr Coefficients<10> kSine = [] {
  Coefficients<10> c{};
  for (int i = 0; i < 10; ++i) {
    const int n = 21 - 2 * i;
    c.value[i] = (n % 4 == 3 ? -1.0 : 1.0) / factorial(n);
  }
  return c;
}();

// cos r = 1 - r^2/2 + r^4 (1/4! - r^2 (1/6! ...)): 1/4!, ..., 1/22! with their signs.
constexpr Coefficients<10> kCosine = [] {
  Coefficients<10> c{};
  for (int i = 0; i < 10; ++i) {
    const int n = 22 - 2 * i;
    c.value[i] = (n % 4 == 2 ? -1.0 : 1.0) / factorial(n);
  }
  return c;
}();

// atan t = t + t^3 (-1/3 + t^2 (1/5 - ...)): 1/3, ..., 1/33 with their signs.
constexpr Coefficients<16> kArcTangent = [] {
  Coefficients<16> c{};
  for (int i = 0; i < 16; ++i) {
    const int n = 33 - 2 * i;
    c.value[i] = ((n / 2) % 2 == 1 ? -1.0 : 1.0) / n;
  }
  return c;
}();

// atanh s = s + s^3 (1/3 + s^2 (1/5 + ...)): 1/3, ..., 1/23.
constexpr Coefficients<11> kAreaTangent = [] {
  Coefficients<11> c{};
  for (int i = 0; i < 11; ++i) c.value[i] = 1.0 / (23 - 2 * i);
  return c;
}();

// e^r = 1 + r (1 + r (1/2! + ...)): 1/14!, ..., 1/0!.
constexpr Coefficients<15> kExponential = [] {
  Coefficients<15> c{};
  for (int i = 0; i < 15; ++i) c.value[i] = 1.0 / factorial(14 - i);
  return c;
}();

// erf x / (2/sqrt(pi) x) = sum (-1)^n (x^2)^n / (n! (2n+1)), n = 15 down to 0; each
// n! (2n+1) is exact, so each coefficient is a correctly rounded reciprocal. On |x| < 1/2
// the first omitted term is below 1e-22.
constexpr Coefficients<16> kErfSeries = [] {
  Coefficients<16> c{};
  for (int i = 0; i < 16; ++i) {
    const int n = 15 - i;
    c.value[i] = (n % 2 == 1 ? -1.0 : 1.0) / (factorial(n) * (2 * n + 1));
  }
  return c;
}();

// 2^e for a normal power of two, -1022 <= e <= 1023, from its bits.
double power_of_two(int e) {
  const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

template <int Count>
double horner(const Coefficients<Count>& c, double x) {
  double p = c.value[0];
  for (int i = 1; i < Count; ++i) p = c.value[i] + x * p;
  return p;
}

// Taylor series on |r| <= pi/4: the first omitted term is below 2e-25.
double sin_kernel(double r) {
  const double r2 = r * r;
  return r + r * r2 * horner(kSine, r2);
}

double cos_kernel(double r) {
  const double r2 = r * r;
  const double half_r2 = 0.5 * r2;
  const double w = 1.0 - half_r2;
  return w + (((1.0 - w) - half_r2) + r2 * r2 * horner(kCosine, r2));
}

// x = k pi/2 + r with |r| <= pi/4 (a little more when x is huge); returns r, k mod 4.
double reduce_by_half_pi(double x, int& quadrant) {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  quadrant = static_cast<int>(static_cast<long long>(std::fmod(k, 4.0)) & 3);
  return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// Arc tangent on |t| <= tan(pi/12): t^(2n+1)/(2n+1) to n = 16, the rest below 1e-19 of t.
double atan_series(double t) {
  const double t2 = t * t;
  return t + t * t2 * horner(kArcTangent, t2);
}

// Arc tangent on 0 <= u <= 1: above tan(pi/12), atan u = pi/6 + atan((u sqrt3 - 1)/(u + sqrt3)).
double atan_unit(double u) {
  if (u <= kTanTwelfthPi) return atan_series(u);
  return kSixthPi + atan_series((u * kSqrt3 - 1.0) / (u + kSqrt3));
}

// log m for sqrt(1/2) <= m < sqrt 2, as 2 atanh(s) with s = (m - 1)/(m + 1), |s| < 0.172.
double log_kernel(double m) {
  const double f = m - 1.0;
  const double s = f / (2.0 + f);
  return 2.0 * s + 2.0 * s * (s * s) * horner(kAreaTangent, s * s);
}

}  // namespace

double sin(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (x == 0.0) return x;  // keeps the sign of zero
  if (std::fabs(x) <= 0.25 * kPi) return sin_kernel(x);
  int quadrant = 0;
  const double r = reduce_by_half_pi(x, quadrant);
  switch (quadrant) {
    case 0: return sin_kernel(r);
    case 1: return cos_kernel(r);
    case 2: return -sin_kernel(r);
    default: return -cos_kernel(r);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) <= 0.25 * kPi) return cos_kernel(x);
  int quadrant = 0;
  const double r = reduce_by_half_pi(x, quadrant);
  switch (quadrant) {
    case 0: return cos_kernel(r);
    case 1: return -sin_kernel(r);
    case 2: return -cos_kernel(r);
    default: return sin_kernel(r);
  }
}

double atan(double x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(x);
  const double value = a <= 1.0 ? atan_unit(a) : kHalfPi - atan_unit(1.0 / a);
  return std::copysign(value, x);
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  const double ay = std::fabs(y), ax = std::fabs(x);
  double angle;  // in [0, pi], then signed by y
  if (ay == 0.0) {
    angle = std::signbit(x) ? kPi : 0.0;
  } else if (ax == 0.0) {
    angle = kHalfPi;
  } else if (std::isinf(ax) && std::isinf(ay)) {
    angle = std::signbit(x) ? 3.0 * 0.25 * kPi : 0.25 * kPi;
  } else {
    const double first = ay <= ax ? atan_unit(ay / ax) : kHalfPi - atan_unit(ax / ay);
    angle = std::signbit(x) ? kPi - first : first;
  }
  return std::copysign(angle, y);
}

double asin(double x) {
  const double a = std::fabs(x);
  if (!(a <= 1.0)) return kNaN;
  if (a == 1.0) return std::copysign(kHalfPi, x);
  return atan(x / std::sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
  if (!(std::fabs(x) <= 1.0)) return kNaN;
  return 2.0 * atan(std::sqrt((1.0 - x) / (1.0 + x)));  // x = -1 gives 2 atan(inf) = pi
}

double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return kInfinity;
  if (x < -745.1332191019412) return 0.0;
  // floor(x / ln 2 + 1/2) without a call: |x / ln 2| < 1100, so the whole part converts exactly.
  const double y = x * kOneOverLn2 + 0.5;
  double k = static_cast<double>(static_cast<long long>(y));
  if (k > y) k -= 1.0;
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= 0.35
  const double p = horner(kExponential, r);
  const int e = static_cast<int>(k);
  // p 2^e: a product by 2^e is exact, as ldexp is, while 2^e and the result are normal;
  // at the ends of the range ldexp rounds once where two products could round twice.
  if (e > -1020 && e < 1020) return p * power_of_two(e);
  return std::ldexp(p, e);
}

double log(double x) {
  if (std::isnan(x) || x < 0.0) return kNaN;
  if (x == 0.0) return -kInfinity;
  if (std::isinf(x)) return x;
  int e = 0;
  double m = std::frexp(x, &e);  // x = m 2^e, 1/2 <= m < 1
  if (m < kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  return e * kLn2Hi + (e * kLn2Lo + log_kernel(m));
}

double pow(double x, double y) {
  if (y == 0.0) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  // Whole exponents by repeated squaring: exact for small ones, and defined for x < 0.
  if (std::floor(y) == y && std::fabs(y) <= 1073741824.0) {
    auto n = static_cast<long long>(std::fabs(y));
    double result = 1.0, base = x;
    while (n > 0) {
      if (n & 1) result *= base;
      base *= base;
      n >>= 1;
    }
    return y < 0.0 ? 1.0 / result : result;
  }
  if (x < 0.0) return kNaN;
  if (x == 0.0) return y > 0.0 ? 0.0 : kInfinity;
  return exp(y * log(x));
}

double hypot(double x, double y) {
  double a = std::fabs(x), b = std::fabs(y);
  if (std::isinf(a) || std::isinf(b)) return kInfinity;
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (a < b) {
    const double t = a;
    a = b;
    b = t;
  }
  if (a == 0.0) return 0.0;
  const double q = b / a;
  return a * std::sqrt(1.0 + q * q);
}

// erfc in three ranges:
// - |x| < 1/2: 1 - erf x, from erf's Taylor series (16 terms reach below 1e-22 there);
// - 1/2 <= |x| < 27: e^(-x^2) g(x), where g(x) = e^(x^2) erfc(x) is smooth and slowly
//   varying: on each quarter-unit interval a Chebyshev sum of degree 12, whose
//   coefficients are made once, on first use, from the continued fraction below (exact
//   to the last bits, and slow). A call then costs an exponential and 13 multiply-adds;
//   the likelihood calls it once per plane and evaluation.
// - beyond: 0 (erfc 27 is below the smallest double), or 2 on the negative side.
// Negative x by erfc(-x) = 2 - erfc(x).
namespace {

// sqrt(pi) e^(x^2) erfc(x) for x >= 1/2 as 1 / (x + (1/2)/(x + 1/(x + (3/2)/(x + ...)))),
// evaluated from a level deep enough for the fraction to have converged at x.
double scaled_erfc_fraction(double x) {
  const int levels = x < 1.0 ? 1000 : x < 2.0 ? 200 : 60;
  double f = x;
  for (int k = levels; k >= 1; --k) f = x + 0.5 * k / f;
  return 1.0 / f;
}

constexpr double kChebyshevFrom = 0.5;
constexpr double kChebyshevTo = 27.0;
constexpr double kIntervalWidth = 0.25;
constexpr int kIntervals = 106;  // (27 - 1/2) / (1/4)
constexpr int kNodes = 13;       // degree 12

struct ScaledErfcTable {
  double c[kIntervals][kNodes];
};

// The Chebyshev coefficients of sqrt(pi) e^(x^2) erfc(x) on each interval, from its
// values at the Chebyshev nodes. Built from IEEE operations and this file's cosine
// alone, so every build makes the same table.
const ScaledErfcTable& scaled_erfc_table() {
  static const ScaledErfcTable table = [] {
    ScaledErfcTable t{};
    double node_cos[kNodes][kNodes];
    for (int k = 0; k < kNodes; ++k)
      for (int j = 0; j < kNodes; ++j) node_cos[k][j] = cos(kPi * j * (k + 0.5) / kNodes);
    for (int i = 0; i < kIntervals; ++i) {
      const double middle = kChebyshevFrom + kIntervalWidth * (i + 0.5);
      double value[kNodes];
      for (int k = 0; k < kNodes; ++k) value[k] = scaled_erfc_fraction(middle + 0.5 * kIntervalWidth * node_cos[k][1]);
      for (int j = 0; j < kNodes; ++j) {
        double sum = 0.0;
        for (int k = 0; k < kNodes; ++k) sum += value[k] * node_cos[k][j];
        t.c[i][j] = 2.0 * sum / kNodes;
      }
      t.c[i][0] *= 0.5;
    }
    return t;
  }();
  return table;
}

// sqrt(pi) e^(x^2) erfc(x) for 1/2 <= x: the interval's Chebyshev sum, or the continued
// fraction, converged in 8 levels, beyond the table.
double scaled_erfc_positive(double x) {
  if (x >= kChebyshevTo) {
    double f = x;
    for (int k = 8; k >= 1; --k) f = x + 0.5 * k / f;
    return 1.0 / f;
  }
  const int i = std::min(kIntervals - 1, static_cast<int>((x - kChebyshevFrom) * (1.0 / kIntervalWidth)));
  const double middle = kChebyshevFrom + kIntervalWidth * (i + 0.5);
  const double t = (x - middle) * (2.0 / kIntervalWidth);  // within -1 .. 1
  const double* c = scaled_erfc_table().c[i];
  // Clenshaw's recurrence for sum c_j T_j(t).
  double b1 = 0.0, b2 = 0.0;
  for (int j = kNodes - 1; j >= 1; --j) {
    const double b = 2.0 * t * b1 - b2 + c[j];
    b2 = b1;
    b1 = b;
  }
  return t * b1 - b2 + c[0];
}

double erfc_positive(double x) {  // x >= 1/2
  if (x >= kChebyshevTo) return 0.0;
  return exp(-(x * x)) * kOneOverSqrtPi * scaled_erfc_positive(x);
}

}  // namespace

double erfc(double x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) < 0.5) {
    // 1 - erf x, erf x = 2/sqrt(pi) x sum (-1)^n x^(2n) / (n! (2n+1)).
    return 1.0 - kTwoOverSqrtPi * (x * horner(kErfSeries, x * x));
  }
  return x > 0.0 ? erfc_positive(x) : 2.0 - erfc_positive(-x);
}

double erfc_scaled(double x) {
  if (std::isnan(x)) return x;
  if (x < 0.5) return exp(x * x) * erfc(x);
  return kOneOverSqrtPi * scaled_erfc_positive(x);
}

}  // namespace tavrin::core::elementary
