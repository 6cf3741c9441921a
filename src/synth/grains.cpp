// Notation: x east, y north, z up; angles in radians inside, degrees at the interface;
// pi is std::numbers::pi (double precision throughout).
#include "synth/grains.h"

#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"

namespace tavrin::synth {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Two unit vectors that complete v to a right-handed orthonormal frame.
void frame_about(const Vec3& v, Vec3& e1, Vec3& e2) {
  const Vec3 helper = std::fabs(v[2]) < 0.9 ? Vec3{0.0, 0.0, 1.0} : Vec3{1.0, 0.0, 0.0};
  e1 = normalized(cross(helper, v));
  e2 = cross(v, e1);
}

}  // namespace

Vec3 uniform_direction(core::SplitMixStream& rng) {
  // Uniform z and uniform longitude give equal area on the sphere (Archimedes).
  const double z = 2.0 * rng.uniform() - 1.0;
  const double phi = 2.0 * std::numbers::pi * rng.uniform();
  const double r = std::sqrt(1.0 - z * z);
  return {r * core::elementary::cos(phi), r * core::elementary::sin(phi), z};
}

Grain draw_grain(core::SplitMixStream& rng) {
  Grain g;
  g.c_axis = uniform_direction(rng);
  Vec3 e1, e2;
  frame_about(g.c_axis, e1, e2);
  const double turn = 2.0 * std::numbers::pi * rng.uniform();
  const double cone = kTwinPoleAngleDeg * kDeg;
  for (int k = 0; k < 3; ++k) {
    const double psi = turn + k * 2.0 * std::numbers::pi / 3.0;
    const Vec3 across = plus(scaled(e1, core::elementary::cos(psi)), scaled(e2, core::elementary::sin(psi)));
    g.poles[k] = normalized(plus(scaled(g.c_axis, core::elementary::cos(cone)), scaled(across, core::elementary::sin(cone))));
  }
  return g;
}

Vec3 tilt(const Vec3& v, double spread_deg, core::SplitMixStream& rng) {
  if (spread_deg <= 0.0) return v;
  const double angle = spread_deg * kDeg * rng.normal();
  const double psi = 2.0 * std::numbers::pi * rng.uniform();
  Vec3 e1, e2;
  frame_about(v, e1, e2);
  const Vec3 across = plus(scaled(e1, core::elementary::cos(psi)), scaled(e2, core::elementary::sin(psi)));
  return normalized(plus(scaled(v, core::elementary::cos(angle)), scaled(across, core::elementary::sin(angle))));
}

Vec3 glide_direction(const Vec3& pole, const Vec3& c_axis) {
  const Vec3 c = dot(c_axis, pole) < 0.0 ? scaled(c_axis, -1.0) : c_axis;
  return normalized(plus(c, scaled(pole, -dot(c, pole))));
}

}  // namespace tavrin::synth
