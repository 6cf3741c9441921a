// Lower-hemisphere equal-area (Schmidt) projection of lines, and small circles about a line.
// Coordinates are in units of the net's radius, x toward east and y toward north, the
// primitive circle being the unit circle: a line of plunge p lies at distance
// sqrt(2) sin((90 - p) / 2) from the centre, in the direction of its azimuth.
#pragma once

#include <array>
#include <vector>

#include "tavrin/result.h"

namespace tavrin::outputs {

struct NetPoint {
  double x = 0;  // east
  double y = 0;  // north
};

// Unit vector of a line, x east, y north, z up, on its lower end (z <= 0).
std::array<double, 3> direction_vector(const Direction& d);

// The projection of a line.
NetPoint project(const Direction& d);

// The projection of a unit vector, turned to its lower end first.
NetPoint project_vector(const std::array<double, 3>& v);

// A small circle of half-angle `half_angle` degrees about `axis`, as pieces of polyline in
// the net: where the cone crosses the horizontal the circle continues on the opposite side
// of the net, so one cone can give two pieces, each ending on the primitive circle.
std::vector<std::vector<NetPoint>> small_circle(const Direction& axis, double half_angle, int steps = 180);

}  // namespace tavrin::outputs
