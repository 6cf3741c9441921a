#include "outputs/stereonet_projection.h"

#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"

namespace tavrin::outputs {
namespace {

constexpr double kRadian = std::numbers::pi / 180;

using Vector = std::array<double, 3>;

Vector normalized(const Vector& v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / n, v[1] / n, v[2] / n};
}

Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

std::array<double, 3> direction_vector(const Direction& d) {
  const double az = d.azimuth * kRadian;
  const double pl = d.plunge * kRadian;
  return {core::elementary::sin(az) * core::elementary::cos(pl), core::elementary::cos(az) * core::elementary::cos(pl), -core::elementary::sin(pl)};
}

NetPoint project_vector(const std::array<double, 3>& v) {
  const Vector u = v[2] > 0 ? Vector{-v[0], -v[1], -v[2]} : v;
  // Equal area: r = sqrt(2) sin(theta / 2) with theta the angle from the downward vertical,
  // so r = sqrt(1 + z) for z = -cos(theta); the horizontal part gives the direction.
  const double horizontal = core::elementary::hypot(u[0], u[1]);
  if (horizontal == 0) return {0, 0};
  const double r = std::sqrt(std::max(0.0, 1 + u[2]));
  return {r * u[0] / horizontal, r * u[1] / horizontal};
}

NetPoint project(const Direction& d) { return project_vector(direction_vector(d)); }

std::vector<std::vector<NetPoint>> small_circle(const Direction& axis, double half_angle, int steps) {
  const Vector a = direction_vector(axis);
  // Two unit vectors square to the axis and to each other.
  const Vector helper = std::abs(a[2]) < 0.9 ? Vector{0, 0, 1} : Vector{1, 0, 0};
  const Vector u = normalized(cross(a, helper));
  const Vector w = cross(a, u);
  const double c = core::elementary::cos(half_angle * kRadian);
  const double s = core::elementary::sin(half_angle * kRadian);
  auto at = [&](double phi) {
    return Vector{c * a[0] + s * (core::elementary::cos(phi) * u[0] + core::elementary::sin(phi) * w[0]),
                  c * a[1] + s * (core::elementary::cos(phi) * u[1] + core::elementary::sin(phi) * w[1]),
                  c * a[2] + s * (core::elementary::cos(phi) * u[2] + core::elementary::sin(phi) * w[2])};
  };

  // The first point closes the circle too, as the very same vector: a point on the horizontal
  // must fall on the same side of the net both times.
  const Vector first = at(0);
  std::vector<std::vector<NetPoint>> pieces(1);
  Vector previous = first;
  double previous_phi = 0;
  pieces.back().push_back(project_vector(previous));
  for (int i = 1; i <= steps; ++i) {
    const double phi = 2 * std::numbers::pi * i / steps;
    const Vector v = i == steps ? first : at(phi);
    const bool upper = previous[2] > 0;
    if (upper != (v[2] > 0)) {
      // The circle crosses the horizontal between the two: find where by halving the step,
      // end this piece on the primitive there and start the next at the opposite end of the
      // same horizontal line.
      double lo = previous_phi, hi = phi;
      for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        ((at(mid)[2] > 0) == upper ? lo : hi) = mid;
      }
      const Vector on = at(lo);
      const double h = core::elementary::hypot(on[0], on[1]);
      const NetPoint crossing = {on[0] / h, on[1] / h};
      const NetPoint end = upper ? NetPoint{-crossing.x, -crossing.y} : crossing;
      pieces.back().push_back(end);
      pieces.push_back({NetPoint{-end.x, -end.y}});
    }
    pieces.back().push_back(project_vector(v));
    previous = v;
    previous_phi = phi;
  }
  // A circle that crossed the horizontal started in the middle of its last piece: join them.
  if (pieces.size() > 1) {
    std::vector<NetPoint>& last = pieces.back();
    last.insert(last.end(), pieces.front().begin() + 1, pieces.front().end());
    pieces.erase(pieces.begin());
  }
  return pieces;
}

}  // namespace tavrin::outputs
