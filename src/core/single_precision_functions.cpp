#include "core/single_precision_functions.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tavrin::core::single {
namespace {

std::uint32_t bits_of(float x) {
  std::uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

float float_of(std::uint32_t u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// The sign and the 11 exponent bits of a float's double value: compares magnitudes.
std::uint32_t top12(float x) { return (bits_of(x) >> 20) & 0x7ff; }

// ---- Sine and cosine -------------------------------------------------------------

// The polynomial coefficients of one quadrant pair; the second set serves quadrants 2
// and 3, whose cosine is negated.
struct SineCosine {
  double cos0, cos1, cos2, cos3, cos4;  // cos x ~ cos0 + cos1 x^2 + ... + cos4 x^8
  double sin1, sin2, sin3;              // sin x ~ x + sin1 x^3 + sin2 x^5 + sin3 x^7
};

constexpr SineCosine kQuadrants01 = {0x1p0,  -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5,  -0x1.6c087e89a359dp-10,
                                     0x1.99343027bf8c3p-16, -0x1.555545995a603p-3, 0x1.1107605230bc4p-7,
                                     -0x1.994eb3774cf24p-13};
constexpr SineCosine kQuadrants23 = {-0x1p0, 0x1.ffffffd0c621cp-2, -0x1.55553e1068f19p-5, 0x1.6c087e89a359dp-10,
                                     -0x1.99343027bf8c3p-16, -0x1.555545995a603p-3, 0x1.1107605230bc4p-7,
                                     -0x1.994eb3774cf24p-13};
constexpr double kQuadrantSign[4] = {1.0, -1.0, -1.0, 1.0};
constexpr double kTwoOverPiTimes2p24 = 0x1.45f306dc9c883p+23;  // 2/pi, scaled so the quadrant lands in bits 24..31
constexpr double kHalfPi = 0x1.921fb54442d18p0;
constexpr double kPiTimes2pm63 = 0x1.921fb54442d18p-62;
constexpr float kQuarterPi = 0x1.921fb6p-1f;

// floor(4/pi 2^(8k+7)) mod 2^32 for k = 0..23: windows on the bits of 4/pi, 8 bits apart.
constexpr std::uint32_t kFourOverPiBits[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041};

// The sine (quadrant even) or cosine (odd) polynomial at x, with x2 = x^2.
float sine_cosine_polynomial(double x, double x2, const SineCosine& c, int quadrant) {
  if ((quadrant & 1) == 0) {
    const double x3 = x * x2;
    const double s1 = c.sin2 + x2 * c.sin3;
    const double x7 = x3 * x2;
    const double s = x + x3 * c.sin1;
    return static_cast<float>(s + x7 * s1);
  }
  const double x4 = x2 * x2;
  const double c2 = c.cos3 + x2 * c.cos4;
  const double c1 = c.cos0 + x2 * c.cos1;
  const double x6 = x4 * x2;
  const double cc = c1 + x4 * c.cos2;
  return static_cast<float>(cc + x6 * c2);
}

// |x| < 120: x - n pi/2 by one product, the quadrant n rounded in fixed point.
double reduce_small(double x, int& quadrant) {
  const double r = x * kTwoOverPiTimes2p24;
  const int n = (static_cast<std::int32_t>(r) + 0x800000) >> 24;
  quadrant = n;
  return x - n * kHalfPi;
}

// Larger finite x: the float's mantissa times the bits of 4/pi, in 64-bit integers.
double reduce_large(std::uint32_t xi, int& quadrant) {
  const std::uint32_t* bits = &kFourOverPiBits[(xi >> 26) & 15];
  const int shift = (xi >> 23) & 7;
  xi = (xi & 0xffffff) | 0x800000;
  xi <<= shift;
  std::uint64_t res0 = xi * bits[0];
  const std::uint64_t res1 = static_cast<std::uint64_t>(xi) * bits[4];
  const std::uint64_t res2 = static_cast<std::uint64_t>(xi) * bits[8];
  res0 = (res2 >> 32) | (res0 << 32);
  res0 += res1;
  const std::uint64_t n = (res0 + (1ull << 61)) >> 62;
  res0 -= n << 62;
  quadrant = static_cast<int>(n);
  return static_cast<double>(static_cast<std::int64_t>(res0)) * kPiTimes2pm63;
}

// sin (cosine = false) or cos of y.
float sine_or_cosine(float y, bool cosine) {
  const int odd = cosine ? 1 : 0;
  if (top12(y) < top12(kQuarterPi)) {
    if (top12(y) < top12(0x1p-12f)) return cosine ? 1.0f : y;
    const double x = y;
    return sine_cosine_polynomial(x, x * x, kQuadrants01, odd);
  }
  int n = 0;
  int turn = 0;  // the quadrant with the argument's sign folded in, for the sign table
  double x;
  if (top12(y) < top12(120.0f)) {
    x = reduce_small(y, n);
    turn = n;
  } else if (top12(y) < top12(INFINITY)) {
    const std::uint32_t xi = bits_of(y);
    x = reduce_large(xi, n);
    turn = n + static_cast<int>(xi >> 31);
  } else {
    return (y - y) / (y - y);  // not a number
  }
  const double s = kQuadrantSign[turn & 3];
  const SineCosine& c = (turn & 2) ? kQuadrants23 : kQuadrants01;
  return sine_cosine_polynomial(x * s, x * x, c, n ^ odd);
}

// ---- Arc sine, arc cosine, arc tangent (in float) --------------------------------

constexpr float kAtanHigh[] = {4.6364760399e-01f, 7.8539812565e-01f, 9.8279368877e-01f, 1.5707962513e+00f};
constexpr float kAtanLow[] = {5.0121582440e-09f, 3.7748947079e-08f, 3.4473217170e-08f, 7.5497894159e-08f};
constexpr float kAtanSeries[] = {3.3333334327e-01f,  -2.0000000298e-01f, 1.4285714924e-01f, -1.1111110449e-01f,
                                 9.0908870101e-02f,  -7.6918758452e-02f, 6.6610731184e-02f, -5.8335702866e-02f,
                                 4.9768779427e-02f,  -3.6531571299e-02f, 1.6285819933e-02f};

// acos: pi, pi/2 in two parts, and the rational approximation p/q.
constexpr float kPiFloat = 3.1415925026e+00f;
constexpr float kHalfPiHigh = 1.5707962513e+00f;
constexpr float kHalfPiLow = 7.5497894159e-08f;
constexpr float kP0 = 1.6666667163e-01f, kP1 = -3.2556581497e-01f, kP2 = 2.0121252537e-01f,
                kP3 = -4.0055535734e-02f, kP4 = 7.9153501429e-04f, kP5 = 3.4793309169e-05f;
constexpr float kQ1 = -2.4033949375e+00f, kQ2 = 2.0209457874e+00f, kQ3 = -6.8828397989e-01f,
                kQ4 = 7.7038154006e-02f;

float acos_ratio(float z) {
  const float p = z * (kP0 + z * (kP1 + z * (kP2 + z * (kP3 + z * (kP4 + z * kP5)))));
  const float q = 1.0f + z * (kQ1 + z * (kQ2 + z * (kQ3 + z * kQ4)));
  return p / q;
}

// asin: its own polynomial, and pi/2, pi/4 split for the reduction near 1.
constexpr float kS0 = 1.666675248e-01f, kS1 = 7.495297643e-02f, kS2 = 4.547037598e-02f, kS3 = 2.417951451e-02f,
                kS4 = 4.216630880e-02f;
constexpr float kAsinHalfPiHigh = 1.57079637050628662109375f;
constexpr float kAsinHalfPiLow = -4.37113900018624283e-8f;
constexpr float kAsinQuarterPiHigh = 0.785398185253143310546875f;

float asin_polynomial(float t) { return t * (kS0 + t * (kS1 + t * (kS2 + t * (kS3 + t * kS4)))); }

// s with its low 12 mantissa bits cleared, so that s_high^2 is exact.
float high_part(float s) { return float_of(bits_of(s) & 0xfffff000u); }

}  // namespace

float sin(float x) { return sine_or_cosine(x, false); }
float cos(float x) { return sine_or_cosine(x, true); }

float atan(float x) {
  const auto hx = static_cast<std::int32_t>(bits_of(x));
  const std::int32_t ix = hx & 0x7fffffff;
  int id;
  if (ix >= 0x4c000000) {  // |x| >= 2^25
    if (ix > 0x7f800000) return x + x;
    return hx > 0 ? kAtanHigh[3] + kAtanLow[3] : -kAtanHigh[3] - kAtanLow[3];
  }
  if (ix < 0x3ee00000) {  // |x| < 7/16
    if (ix < 0x31000000) return x;
    id = -1;
  } else {
    x = std::fabs(x);
    if (ix < 0x3f980000) {    // |x| < 19/16
      if (ix < 0x3f300000) {  // 7/16 <= |x| < 11/16
        id = 0;
        x = (2.0f * x - 1.0f) / (2.0f + x);
      } else {
        id = 1;
        x = (x - 1.0f) / (x + 1.0f);
      }
    } else if (ix < 0x401c0000) {  // |x| < 39/16
      id = 2;
      x = (x - 1.5f) / (1.0f + 1.5f * x);
    } else {
      id = 3;
      x = -1.0f / x;
    }
  }
  const float z = x * x;
  const float w = z * z;
  const float* a = kAtanSeries;
  const float s1 = z * (a[0] + w * (a[2] + w * (a[4] + w * (a[6] + w * (a[8] + w * a[10])))));
  const float s2 = w * (a[1] + w * (a[3] + w * (a[5] + w * (a[7] + w * a[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const float v = kAtanHigh[id] - ((x * (s1 + s2) - kAtanLow[id]) - x);
  return hx < 0 ? -v : v;
}

float acos(float x) {
  const auto hx = static_cast<std::int32_t>(bits_of(x));
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix == 0x3f800000) return hx > 0 ? 0.0f : kPiFloat + 2.0f * kHalfPiLow;
  if (ix > 0x3f800000) return (x - x) / (x - x);  // |x| > 1 or not a number
  if (ix < 0x3f000000) {                          // |x| < 1/2
    if (ix <= 0x23000000) return kHalfPiHigh + kHalfPiLow;
    const float r = acos_ratio(x * x);
    return kHalfPiHigh - (x - (kHalfPiLow - x * r));
  }
  if (hx < 0) {  // x < -1/2
    const float z = (1.0f + x) * 0.5f;
    const float s = std::sqrt(z);
    const float w = acos_ratio(z) * s - kHalfPiLow;
    return kPiFloat - 2.0f * (s + w);
  }
  const float z = (1.0f - x) * 0.5f;  // x > 1/2
  const float s = std::sqrt(z);
  const float df = high_part(s);
  const float c = (z - df * df) / (s + df);
  const float w = acos_ratio(z) * s + c;
  return 2.0f * (df + w);
}

float asin(float x) {
  const auto hx = static_cast<std::int32_t>(bits_of(x));
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix == 0x3f800000) return x * kAsinHalfPiHigh + x * kAsinHalfPiLow;
  if (ix > 0x3f800000) return (x - x) / (x - x);  // |x| > 1 or not a number
  if (ix < 0x3f000000) {                          // |x| < 1/2
    if (ix < 0x32000000) return x;
    const float t = x * x;
    return x + x * asin_polynomial(t);
  }
  const float t = (1.0f - std::fabs(x)) * 0.5f;
  const float p = asin_polynomial(t);
  const float s = std::sqrt(t);
  float v;
  if (ix >= 0x3f79999a) {  // |x| > 0.975
    v = kAsinHalfPiHigh - (2.0f * (s + s * p) - kAsinHalfPiLow);
  } else {
    const float w = high_part(s);
    const float c = (t - w * w) / (s + w);
    const float pp = 2.0f * s * p - (kAsinHalfPiLow - 2.0f * c);
    const float q = kAsinQuarterPiHigh - 2.0f * w;
    v = kAsinQuarterPiHigh - (pp - q);
  }
  return hx > 0 ? v : -v;
}

}  // namespace tavrin::core::single
