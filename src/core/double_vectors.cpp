/*
 * Double-precision vector helpers, each built from component-wise arithmetic; the azimuth-plunge
 * line takes its sines and cosines from elementary rather than the C library, so every build gives
 * the same bits.
 */
#include "core/double_vectors.h"

#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"

namespace tavrin::core {

double dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3d cross(const Vec3d& a, const Vec3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3d scaled(const Vec3d& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }

Vec3d plus(const Vec3d& a, const Vec3d& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

Vec3d minus(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double length(const Vec3d& a) { return std::sqrt(dot(a, a)); }

// A zero vector gives NaN components, since 1/0 is infinity and 0 times infinity is NaN.
Vec3d normalized(const Vec3d& a) { return scaled(a, 1.0 / length(a)); }

Vec3d line_from_azimuth_plunge(double azimuth_deg, double plunge_deg) {
  constexpr double kRadPerDeg = std::numbers::pi / 180.0;
  const double az = azimuth_deg * kRadPerDeg, pl = plunge_deg * kRadPerDeg;
  // Example: azimuth 90, plunge 0 gives (1, about 6e-17, 0), not an exact east.
  return {elementary::sin(az) * elementary::cos(pl), elementary::cos(az) * elementary::cos(pl), -elementary::sin(pl)};
}

}  // namespace tavrin::core
