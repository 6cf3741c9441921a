// Orientations of EBSD pixels and grains as unit quaternions (w, x, y, z).
//
// A quaternion q stands for the rotation matrix g of the Bunge angles (see
// tables/calcite_crystal.h): g takes map coordinates to crystal coordinates, and
// q v q* = g v for every vector v. So the misorientation from a to b, g_b g_a^T, is
// b * conj(a), and a symmetry operation S of the crystal (crystal coordinates) makes the
// equivalent orientation S g, the quaternion s * q. Angles are in degrees; pixels keep
// their quaternions in single precision, grains in double.
#pragma once

#include <array>

#include "tables/calcite_crystal.h"

namespace tavrin::maps {

using Quaternion = std::array<double, 4>;   // w, x, y, z
using QuaternionF = std::array<float, 4>;   // a pixel's, w >= 0

inline Quaternion multiply(const Quaternion& a, const Quaternion& b) {
  return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3],
          a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
          a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1],
          a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}
inline Quaternion conjugate(const Quaternion& q) { return {q[0], -q[1], -q[2], -q[3]}; }
inline double dot(const Quaternion& a, const Quaternion& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}
// q scaled to unit length, w made non-negative.
Quaternion normalized(const Quaternion& q);
// The rotation angle of a unit quaternion, 0 to 180 degrees.
double rotation_angle_deg(const Quaternion& q);
// The unit quaternion of a rotation of angle_deg about the unit axis.
Quaternion axis_angle(const tables::Vec3& axis, double angle_deg);

Quaternion from_matrix(const tables::Matrix3& g);
tables::Matrix3 to_matrix(const Quaternion& q);
Quaternion from_bunge(const tables::BungeAngles& angles);
// Phi 0 to 180; phi1 and phi2 0 to 360 (phi2 = 0 when Phi is 0 or 180).
tables::BungeAngles to_bunge(const Quaternion& q);

inline Quaternion widened(const QuaternionF& q) { return {q[0], q[1], q[2], q[3]}; }

}  // namespace tavrin::maps
