// Vectors in double precision, as the tables and tavrin-synth work their directions
// before the inversion takes them in single precision: the algebra, and the line of an
// azimuth and plunge.
//
// Frame: x east, y north, z up. Azimuth in degrees clockwise from north, plunge in
// degrees positive downward.
#pragma once

#include <array>

namespace tavrin::core {

using Vec3d = std::array<double, 3>;

double dot(const Vec3d& a, const Vec3d& b);
Vec3d cross(const Vec3d& a, const Vec3d& b);
Vec3d scaled(const Vec3d& a, double k);
Vec3d plus(const Vec3d& a, const Vec3d& b);
Vec3d minus(const Vec3d& a, const Vec3d& b);
double length(const Vec3d& a);
// a times the inverse of its length.
Vec3d normalized(const Vec3d& a);

// Unit vector of the line of azimuth and plunge, on its downward end for a positive
// plunge: (sin az cos pl, cos az cos pl, -sin pl), the angles turned into radians by
// pi / 180 (no reduction: 90 degrees is not exact).
Vec3d line_from_azimuth_plunge(double azimuth_deg, double plunge_deg);

}  // namespace tavrin::core
