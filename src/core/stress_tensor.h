// The reduced stress tensor: the four numbers the search and the optimizer move
// (three Euler angles and the ratio R), its principal axes as azimuth and plunge, and
// the stresses it puts on one twin plane.
//
// Conventions: frame x east, y north, z up. The parameters (a, b, c, R) are z-x-z Euler
// angles in radians taken in reverse order and negated (the rotation matrix of
// (-c, -b, -a) carries sigma 1, 2, 3 in its rows), and R = (s3 - s2)/(s3 - s1). The
// principal values are (R - 2)/3, (1 - 2R)/3, (R + 1)/3 along sigma 1, 2, 3:
// compression negative, sigma 1 the most compressive, s3 - s1 = 1. A ratio outside
// 0..1 is the same stress with its axes labelled out of order. Azimuth in degrees
// clockwise from north, plunge in degrees downward; every axis is turned to point down
// and a vertical axis has azimuth 0. Single precision, in the order written.
#pragma once

#include <array>

#include "core/geometry.h"

namespace tavrin::core {

struct StressParameters {
  std::array<float, 4> x{};  // x[0..2]: angles (radians), x[3]: R

  float ratio() const { return x[3]; }
  bool operator==(const StressParameters&) const = default;
};

// Sigma 1, 2, 3 as unit vectors, each pointing down (z <= 0).
using PrincipalAxes = std::array<Vector3, 3>;
PrincipalAxes principal_axes(const StressParameters& t);

// Azimuth (0..360, clockwise from north) and plunge (degrees, positive downward) of an
// axis that points down.
struct AxisOrientation {
  float azimuth_deg = 0.0f;
  float plunge_deg = 0.0f;
};
AxisOrientation orientation(const Vector3& axis);

// The same stress with its axes relabelled so that R lies within 0..1. A ratio within
// 0..1 is left as it is and gives false; any other gives true, a ratio that is not a
// number unchanged, since it has no order to restore.
bool relabel_into_unit_ratio(StressParameters& t);

// Normal and resolved shear stress of the reduced tensor on one plane. The normal
// stress is on the Mohr scale, compression positive, sigma 1 at 1, sigma 2 at R and
// sigma 3 at 0; the shear stress is the one the misfit ranks, resolved along the glide
// direction (positive in the sense that twins).
struct PlaneStress {
  float normal = 0.0f;
  float shear = 0.0f;
};
// m: euler_rotation(t.x[0], t.x[1], t.x[2]).
PlaneStress plane_stress(const RotationMatrix& m, float ratio, const Vector3& pole, const Vector3& glide);

}  // namespace tavrin::core
