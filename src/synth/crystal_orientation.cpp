// Notation: g the orientation matrix (rows: crystal axes in the map frame); angles in
// degrees at the interface, radians inside; the elementary functions are the program's
// own, so that a seed gives the same map everywhere.
#include "synth/crystal_orientation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"
#include "synth/grains.h"

namespace tavrin::synth {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kCellA = 4.990;   // angstrom
constexpr double kCellC = 17.061;  // angstrom

// Angle in [0, 360).
double turn_of(double deg) {
  double d = std::fmod(deg, 360.0);
  if (d < 0.0) d += 360.0;
  if (d >= 360.0) d -= 360.0;
  return d;
}

// The map-frame vector of crystal coordinates u: g^T u.
Vec3 to_map(const Matrix3& g, const Vec3& u) {
  Vec3 m{};
  for (int i = 0; i < 3; ++i) m[i] = g[0][i] * u[0] + g[1][i] * u[1] + g[2][i] * u[2];
  return m;
}

// Row i of g turned by the rotation r (rows of r: its matrix): r applied to each
// crystal axis, g r^T.
Matrix3 axes_turned(const Matrix3& g, const Matrix3& r) {
  Matrix3 out{};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) out[i][k] = dot(r[k], g[i]);
  }
  return out;
}

// The rotation by angle (radians) about the unit axis u (Rodrigues).
Matrix3 rotation_about(const Vec3& u, double angle) {
  const double c = core::elementary::cos(angle), s = core::elementary::sin(angle), t = 1.0 - c;
  return {{{t * u[0] * u[0] + c, t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
           {t * u[0] * u[1] + s * u[2], t * u[1] * u[1] + c, t * u[1] * u[2] - s * u[0]},
           {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], t * u[2] * u[2] + c}}};
}

// The pole of (h k i l) in the x-a frame: h a1* + k a2* + l c*.
Vec3 pole_of(double h, double k, double l) {
  const double r3 = std::sqrt(3.0);
  return normalized({h / kCellA, (h / r3 + 2.0 * k / r3) / kCellA, l / kCellC});
}

}  // namespace

Matrix3 bunge_matrix(const Bunge& a) {
  const double p1 = a.phi1 * kDeg, P = a.Phi * kDeg, p2 = a.phi2 * kDeg;
  const double c1 = core::elementary::cos(p1), s1 = core::elementary::sin(p1);
  const double c = core::elementary::cos(P), s = core::elementary::sin(P);
  const double c2 = core::elementary::cos(p2), s2 = core::elementary::sin(p2);
  return {{{c1 * c2 - s1 * s2 * c, s1 * c2 + c1 * s2 * c, s2 * s},
           {-c1 * s2 - s1 * c2 * c, -s1 * s2 + c1 * c2 * c, c2 * s},
           {s1 * s, -c1 * s, c}}};
}

Bunge bunge_angles(const Matrix3& g) {
  Bunge a;
  const double cz = std::clamp(g[2][2], -1.0, 1.0);
  const double s = core::elementary::hypot(g[2][0], g[2][1]);
  if (s < 1e-12) {
    // The turns about Z add (Phi 0) or subtract (Phi 180): all of it in phi1.
    a.Phi = cz > 0.0 ? 0.0 : 180.0;
    a.phi1 = turn_of(core::elementary::atan2(g[0][1], g[0][0]) / kDeg);
    a.phi2 = 0.0;
    return a;
  }
  a.Phi = core::elementary::atan2(s, cz) / kDeg;
  a.phi1 = turn_of(core::elementary::atan2(g[2][0], -g[2][1]) / kDeg);
  a.phi2 = turn_of(core::elementary::atan2(g[0][2], g[1][2]) / kDeg);
  return a;
}

Bunge uniform_orientation(core::SplitMixStream& rng) {
  Bunge a;
  a.phi1 = 360.0 * rng.uniform();
  a.Phi = core::elementary::acos(2.0 * rng.uniform() - 1.0) / kDeg;
  a.phi2 = 360.0 * rng.uniform();
  return a;
}

Matrix3 turned(const Matrix3& g, const Vec3& axis, double angle_deg) {
  return axes_turned(g, rotation_about(axis, angle_deg * kDeg));
}

Matrix3 scattered(const Matrix3& g, double spread_deg, core::SplitMixStream& rng) {
  if (spread_deg <= 0.0) return g;
  const Vec3 axis = uniform_direction(rng);
  const double angle = spread_deg * kDeg * rng.normal();
  return axes_turned(g, rotation_about(axis, angle));
}

Matrix3 twin_orientation(const Matrix3& g, const Vec3& n) {
  // 180 degrees about n: 2 n n^T - I.
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) r[i][k] = 2.0 * n[i] * n[k] - (i == k ? 1.0 : 0.0);
  }
  return axes_turned(g, r);
}

EPlanes e_planes(const Matrix3& g) {
  EPlanes e;
  e.c_axis = to_map(g, {0.0, 0.0, 1.0});
  e.poles[0] = to_map(g, pole_of(0.0, 1.0, 8.0));
  e.poles[1] = to_map(g, pole_of(-1.0, 0.0, 8.0));
  e.poles[2] = to_map(g, pole_of(1.0, -1.0, 8.0));
  return e;
}

}  // namespace tavrin::synth
