// Calcite's e-twin planes seen from an EBSD orientation: the Bunge Euler angles of a
// grain give its crystal frame in the map's frame, and the structural cell (a = 4.990,
// c = 17.061 angstrom) gives the c axis and the poles of the three {01-18} planes.
//
// Crystal frame (Cartesian, right-handed, Z along c), a named choice because EBSD
// programs differ for trigonal crystals:
//   x-a      X along a1, Y along b* (the reciprocal a2*);
//   x-astar  X along a1*, Y along b (a2); this frame is x-a turned 30 degrees about c.
// Bunge angles (phi1, Phi, phi2), degrees: the rotation g = Z(phi2) X(Phi) Z(phi1) takes
// map coordinates to crystal coordinates; the rows of g are the crystal axes X, Y, Z
// written in the map frame.
//
// The three planes, each the one before turned +120 degrees about c:
//   e1 = (0 1 -1 8), pole tilted from c toward +a2*;
//   e2 = (-1 0 1 8), toward -a1*;
//   e3 = (1 -1 0 8), toward a1* - a2*.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "tables/directions.h"

namespace tavrin::tables {

inline constexpr double kCalciteA = 4.990;   // angstrom
inline constexpr double kCalciteC = 17.061;  // angstrom

enum class CrystalFrame { XAlongA, XAlongAStar };

// "x-a" or "x-astar".
std::optional<CrystalFrame> crystal_frame_named(std::string_view name);
std::string_view crystal_frame_name(CrystalFrame frame);
// "X along a, Y along b*, Z along c" and its sibling.
std::string_view crystal_frame_axes(CrystalFrame frame);

struct BungeAngles {
  double phi1_deg = 0.0;
  double Phi_deg = 0.0;
  double phi2_deg = 0.0;
};

// The rows of g: the crystal axes X, Y, Z in map coordinates.
using Matrix3 = std::array<Vec3, 3>;
Matrix3 bunge_matrix(const BungeAngles& angles);

// Miller-Bravais indices (h k i l) of the three e planes, e1 to e3.
inline constexpr std::array<std::array<int, 4>, 3> kEPlaneIndices = {{{0, 1, -1, 8}, {-1, 0, 1, 8}, {1, -1, 0, 8}}};

// The unit pole of plane (h k i l) of the cell, in the crystal frame.
Vec3 plane_pole(const std::array<int, 4>& hkil, CrystalFrame frame);

// A grain's c axis (the crystal's +Z) and the upward-along-c poles of e1, e2, e3, all
// unit vectors in the map frame.
struct CalciteGrain {
  Vec3 c_axis{};
  std::array<Vec3, 3> e_poles{};
};
CalciteGrain calcite_grain(const BungeAngles& angles, CrystalFrame frame);

}  // namespace tavrin::tables
