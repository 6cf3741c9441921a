// The reduced stress tensor.
//
// Notation: pax is the rotation matrix of the reversed, negated angles, whose rows are
// the principal axes (the transpose of the misfit's matrix); pi is 3.141593 in every
// conversion of this file. R' is the relabelled ratio.
#include "core/stress_tensor.h"

#include <cmath>

#include "core/euler_angles.h"
#include "core/single_precision_functions.h"

namespace tavrin::core {

namespace {

constexpr float kPi = 3.141593f;

float clamp_unit(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

}  // namespace

PrincipalAxes principal_axes(const StressParameters& t) {
  const RotationMatrix m = euler_rotation(-t.x[2], -t.x[1], -t.x[0]);
  PrincipalAxes axes;
  for (int i = 0; i < 3; ++i) {
    Vector3 a{m[i], m[i + 3], m[i + 6]};
    if (a[2] > 0.0f) a = {-a[0], -a[1], -a[2]};
    axes[i] = a;
  }
  return axes;
}

AxisOrientation orientation(const Vector3& axis) {
  const float ux = axis[0], vy = axis[1], wz = axis[2];
  AxisOrientation o;
  o.plunge_deg = single::asin(wz) * 180.0f / (-kPi);
  if (!(ux == 0.0f && vy == 0.0f)) {
    // Azimuth clockwise from north, from the angle counterclockwise from east.
    float direction = single::atan(vy / ux) * 180.0f / kPi;
    direction = 90.0f - direction;
    if (ux < 0.0f) direction = direction + 180.0f;
    o.azimuth_deg = direction;
  }
  return o;
}

bool relabel_into_unit_ratio(StressParameters& t) {
  if (t.x[3] >= 0.0f && t.x[3] <= 1.0f) return false;
  const PrincipalAxes pax = principal_axes(t);
  // The angles in the misfit's order: (a, b, c) = (-x[2], -x[1], -x[0]).
  float a = -t.x[2], b = -t.x[1], c = -t.x[0], r = t.x[3];
  if (r < 0.0f) {
    // sigma 2 and sigma 3 exchange: the new angles are those of the Euler matrix whose
    // third column is the old axis 2.
    const float ax = pax[0][0], ay = pax[0][1];
    const float bx = pax[1][0], by = pax[1][1], bz = pax[1][2];
    const float sh = std::sqrt(bx * bx + by * by);
    if (sh > 0.0001f) {
      euler_angles_of_axes(ax, ay, bx, by, bz, sh, a, b, c);
    } else {
      // Axis 2 vertical: the first angle alone places axis 1, which is then horizontal.
      // The arc cosine gives only the half turn with a positive north component; an
      // axis 1 pointing into the other half takes the angle below zero (plus a turn).
      c = 0.0f;
      b = 0.0f;
      a = single::acos(clamp_unit(ax));
      if (ay < 0.0f) a = 2.0f * kPi - a;
    }
    r = r / (r - 1.0f);
  } else if (r > 1.0f) {
    // sigma 1 and sigma 2 exchange: a quarter turn of the last angle.
    c = c + 0.5f * kPi;
    if (c > kPi) c = c - kPi;
    r = 1.0f / r;
  } else {
    return true;  // not a number: no order to restore, but it was not within 0..1
  }
  t.x[2] = -a;
  t.x[1] = -b;
  t.x[0] = -c;
  t.x[3] = r;
  return true;
}

PlaneStress plane_stress(const RotationMatrix& m, float ratio, const Vector3& pole, const Vector3& glide) {
  float P[3], Q[3];
  for (int j = 0; j < 3; ++j) {
    P[j] = (m[3 * j] * pole[0] + m[3 * j + 1] * pole[1]) + m[3 * j + 2] * pole[2];
    Q[j] = (m[3 * j] * glide[0] + m[3 * j + 1] * glide[1]) + m[3 * j + 2] * glide[2];
  }
  const float R = ratio;
  PlaneStress s;
  s.shear = ((2.0f - R) * P[0] * Q[0] + (2.0f * R - 1.0f) * P[1] * Q[1] - (R + 1.0f) * P[2] * Q[2]) / (-3.0f);
  s.normal = P[0] * P[0] + R * (P[1] * P[1]);
  return s;
}

}  // namespace tavrin::core
