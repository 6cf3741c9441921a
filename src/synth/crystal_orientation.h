// Crystal orientations of the synthetic EBSD maps: Bunge Euler angles and their
// rotation matrix, drawn uniformly over all orientations or scattered about a grain's
// own, and the e-twin law (the host turned 180 degrees about an e-plane pole).
//
// Frames: the map frame (X, Y in the section, Z = X x Y) and the crystal's Cartesian
// frame, X along a1, Y along b* (a2* direction), Z along c ("x-a"). Another frame is
// reached from it by a turn about c (x-astar: X along a1*, which adds 30 degrees to
// phi2). Bunge angles (phi1, Phi, phi2) in degrees: g = Z(phi2) X(Phi) Z(phi1) takes
// map coordinates to crystal coordinates, so the rows of g are the crystal axes
// written in the map frame. Double precision throughout.
#pragma once

#include <array>

#include "core/split_mix.h"
#include "synth/axes.h"

namespace tavrin::synth {

// Rows: the crystal's X, Y, Z in the map frame.
using Matrix3 = std::array<Vec3, 3>;

struct Bunge {
  double phi1 = 0.0, Phi = 0.0, phi2 = 0.0;  // degrees
};

Matrix3 bunge_matrix(const Bunge& angles);
// phi1 and phi2 in [0, 360), Phi in [0, 180]; when Phi is 0 or 180 the turn is put
// in phi1 and phi2 is 0.
Bunge bunge_angles(const Matrix3& g);

// An orientation uniform over all orientations (phi1 and phi2 uniform, cos Phi uniform).
Bunge uniform_orientation(core::SplitMixStream& rng);

// g with its crystal turned about the unit axis (map frame) by angle_deg.
Matrix3 turned(const Matrix3& g, const Vec3& axis, double angle_deg);

// g with its crystal turned about a uniform random axis by an angle of the normal law of
// standard deviation spread_deg; a spread of 0 returns g and draws nothing.
Matrix3 scattered(const Matrix3& g, double spread_deg, core::SplitMixStream& rng);

// The twin of host g on the plane of pole n (unit, map frame): its crystal turned 180
// degrees about n.
Matrix3 twin_orientation(const Matrix3& g, const Vec3& n);

// Calcite's c axis and the poles of e1 (0 1 -1 8), e2 (-1 0 1 8), e3 (1 -1 0 8) of the
// structural cell (a = 4.990, c = 17.061 angstrom), as unit vectors in the map frame.
struct EPlanes {
  Vec3 c_axis{};
  std::array<Vec3, 3> poles{};
};
EPlanes e_planes(const Matrix3& g);

}  // namespace tavrin::synth
