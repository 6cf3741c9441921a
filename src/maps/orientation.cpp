/*
 * Converts orientations between unit quaternions, rotation matrices and Bunge angles, and gives a
 * quaternion's rotation angle. from_bunge goes through the Bunge matrix and from_matrix, and
 * to_bunge goes through to_matrix, so the conversions share one convention. normalized() fixes the
 * sign, so that q and -q, which are the same rotation, come out as one quaternion.
 */
#include "maps/orientation.h"

#include <cmath>

#include "core/elementary_functions.h"

namespace tavrin::maps {

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;
}

Quaternion normalized(const Quaternion& q) {
  const double n = std::sqrt(dot(q, q));
  // Scaling by -1/n when w < 0 puts the result in the half with w >= 0, so (-1, 0, 0, 0) becomes
  // (1, 0, 0, 0).
  const double s = q[0] < 0.0 ? -1.0 / n : 1.0 / n;
  return {q[0] * s, q[1] * s, q[2] * s, q[3] * s};
}

double rotation_angle_deg(const Quaternion& q) {
  const double w = std::fabs(q[0]);
  // Taking |w| gives 0 to 180 degrees for either sign. The clamp keeps acos within its domain when
  // rounding pushes w just past 1. For example, w = 0.7071 gives 2 × 45 = 90 degrees.
  return 2.0 * core::elementary::acos(w > 1.0 ? 1.0 : w) / kDegree;
}

Quaternion axis_angle(const tables::Vec3& axis, double angle_deg) {
  // The quaternion holds the half angle, so 180 degrees about Z gives about (0, 0, 0, 1). The axis
  // must already be unit length, since nothing here rescales it.
  const double h = 0.5 * angle_deg * kDegree;
  const double s = core::elementary::sin(h);
  return {core::elementary::cos(h), axis[0] * s, axis[1] * s, axis[2] * s};
}

// The rotation whose matrix (active, on column vectors) is g; the largest of the four
// squared components is taken first so that no division loses precision.
Quaternion from_matrix(const tables::Matrix3& g) {
  const double t = g[0][0] + g[1][1] + g[2][2];
  Quaternion q;
  // When the trace is the largest, w is the largest component, since 4w² = 1 + t. The identity
  // gives t = 3, r = 2 and q = (1, 0, 0, 0).
  if (t >= g[0][0] && t >= g[1][1] && t >= g[2][2]) {
    const double r = std::sqrt(1.0 + t);
    const double s = 0.5 / r;
    q = {0.5 * r, (g[2][1] - g[1][2]) * s, (g[0][2] - g[2][0]) * s, (g[1][0] - g[0][1]) * s};
  } else if (g[0][0] >= g[1][1] && g[0][0] >= g[2][2]) {
    const double r = std::sqrt(1.0 + g[0][0] - g[1][1] - g[2][2]);
    const double s = 0.5 / r;
    q = {(g[2][1] - g[1][2]) * s, 0.5 * r, (g[0][1] + g[1][0]) * s, (g[0][2] + g[2][0]) * s};
  } else if (g[1][1] >= g[2][2]) {
    const double r = std::sqrt(1.0 + g[1][1] - g[0][0] - g[2][2]);
    const double s = 0.5 / r;
    q = {(g[0][2] - g[2][0]) * s, (g[0][1] + g[1][0]) * s, 0.5 * r, (g[1][2] + g[2][1]) * s};
  } else {
    const double r = std::sqrt(1.0 + g[2][2] - g[0][0] - g[1][1]);
    const double s = 0.5 / r;
    q = {(g[1][0] - g[0][1]) * s, (g[0][2] + g[2][0]) * s, (g[1][2] + g[2][1]) * s, 0.5 * r};
  }
  // The branches may yield w < 0 or a length slightly off 1, so the result is rescaled and its
  // sign fixed.
  return normalized(q);
}

tables::Matrix3 to_matrix(const Quaternion& q) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  return {{{1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
           {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
           {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)}}};
}

Quaternion from_bunge(const tables::BungeAngles& angles) { return from_matrix(tables::bunge_matrix(angles)); }

tables::BungeAngles to_bunge(const Quaternion& q) {
  const tables::Matrix3 g = to_matrix(q);
  auto degrees = [](double radians) {
    double d = radians / kDegree;
    // This folds an atan2 result into 0 to 360: -90 degrees becomes 270.
    if (d < 0.0) d += 360.0;
    return d >= 360.0 ? d - 360.0 : d;
  };
  // Rounding can push g[2][2] just past ±1, outside the domain of acos.
  const double c = g[2][2] > 1.0 ? 1.0 : (g[2][2] < -1.0 ? -1.0 : g[2][2]);
  const double s = std::sqrt(g[2][0] * g[2][0] + g[2][1] * g[2][1]);
  // s is sin Phi. Below 1e-9 the terms phi1 and phi2 are read from all vanish, so they are taken
  // from the top-left block instead.
  if (s < 1e-9) {
    // Phi 0 or 180: only phi1 + phi2 (or phi1 - phi2) is known; phi2 is set to 0.
    return {degrees(core::elementary::atan2(g[0][1], g[0][0])), c > 0.0 ? 0.0 : 180.0, 0.0};
  }
  return {degrees(core::elementary::atan2(g[2][0], -g[2][1])), core::elementary::acos(c) / kDegree, degrees(core::elementary::atan2(g[0][2], g[1][2]))};
}

}  // namespace tavrin::maps
