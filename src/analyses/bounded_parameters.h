// The pieces both likelihood fits (one tensor, and the mixture of two) build their
// free numbers from: principal axes turned by a rotation vector, and a number held
// within bounds by a quadratic penalty, so that the quasi-Newton climb moves in an
// unbounded space.
//
// Axes are three unit rows (sigma 1, 2, 3) in the geographic frame, x east, y north,
// z up; a rotation vector (wx, wy, wz) turns them by its length in radians about its
// direction, right-handed.
#pragma once

#include <array>
#include <cmath>

#include "core/elementary_functions.h"

namespace tavrin::analyses {

using Axes = std::array<double, 9>;

// How steeply a number outside its bounds is pushed back.
inline constexpr double kBoundPenalty = 1.0e4;

// The bounds of a likelihood component's own numbers.
inline const double kMinLogSpread = core::elementary::log(1.0e-4);  // w at least 1e-4
inline constexpr double kMaxLogSpread = 0.0;     // w at most the differential stress
inline constexpr double kLogitLimit = 20.0;      // eps down to 1e-9
inline constexpr double kThresholdLimit = 0.6;   // tau lies within -0.5 .. 0.5

// T(w) a for every row a of axes (Rodrigues' formula).
inline Axes turned(const Axes& axes, double wx, double wy, double wz) {
  const double angle = std::sqrt(wx * wx + wy * wy + wz * wz);
  if (angle == 0.0) return axes;
  const double k[3] = {wx / angle, wy / angle, wz / angle};
  const double c = core::elementary::cos(angle), s = core::elementary::sin(angle);
  Axes out{};
  for (int r = 0; r < 3; ++r) {
    const double* v = &axes[3 * r];
    const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const double kxv[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i) out[3 * r + i] = v[i] * c + kxv[i] * s + k[i] * kv * (1.0 - c);
  }
  return out;
}

// v kept within lo .. hi: outside, the bound is used, the penalty grows with the square
// of the excess, and slope receives the penalty's rate (inside: 0) while inside says
// whether the likelihood's own rate applies.
inline double clamped(double v, double lo, double hi, double& penalty, double& slope, bool& inside) {
  inside = v >= lo && v <= hi;
  slope = 0.0;
  if (v < lo) {
    penalty += kBoundPenalty * (lo - v) * (lo - v);
    slope = -2.0 * kBoundPenalty * (lo - v);
    return lo;
  }
  if (v > hi) {
    penalty += kBoundPenalty * (v - hi) * (v - hi);
    slope = 2.0 * kBoundPenalty * (v - hi);
    return hi;
  }
  return v;
}

// The dot product of two points of a fit's free numbers, summed in index order.
template <std::size_t N>
double dot(const std::array<double, N>& a, const std::array<double, N>& b) {
  double s = 0.0;
  for (std::size_t i = 0; i < N; ++i) s += a[i] * b[i];
  return s;
}

}  // namespace tavrin::analyses
