// Notation: a1, a2, c the cell's axes; a1*, a2*, c* its reciprocal axes. In the x-a
// frame a1 = a (1, 0, 0), a2 = a (-1/2, sqrt 3/2, 0), c = c (0, 0, 1), so that
// a1* = (1, 1/sqrt 3, 0) / a, a2* = (0, 2/sqrt 3, 0) / a, c* = (0, 0, 1) / c, and the
// pole of (h k i l) is h a1* + k a2* + l c* (i = -h - k adds nothing).
#include "tables/calcite_crystal.h"

#include <cmath>

namespace tavrin::tables {

namespace {
// The x-astar frame is the x-a frame turned +30 degrees about c: a vector's x-astar
// coordinates are its x-a coordinates turned -30 degrees.
constexpr double kFrameTurnDeg = -30.0;

Vec3 in_frame(const Vec3& xa, CrystalFrame frame) {
  if (frame == CrystalFrame::XAlongA) return xa;
  const SinCos t = sincos_deg(kFrameTurnDeg);
  return {t.cos * xa[0] - t.sin * xa[1], t.sin * xa[0] + t.cos * xa[1], xa[2]};
}
}  // namespace

std::optional<CrystalFrame> crystal_frame_named(std::string_view name) {
  if (name == "x-a") return CrystalFrame::XAlongA;
  if (name == "x-astar") return CrystalFrame::XAlongAStar;
  return std::nullopt;
}

std::string_view crystal_frame_name(CrystalFrame frame) {
  return frame == CrystalFrame::XAlongA ? "x-a" : "x-astar";
}

std::string_view crystal_frame_axes(CrystalFrame frame) {
  return frame == CrystalFrame::XAlongA ? "X along a, Y along b*, Z along c" : "X along a*, Y along b, Z along c";
}

Matrix3 bunge_matrix(const BungeAngles& angles) {
  const SinCos p1 = sincos_deg(angles.phi1_deg), P = sincos_deg(angles.Phi_deg), p2 = sincos_deg(angles.phi2_deg);
  const double c1 = p1.cos, s1 = p1.sin, c = P.cos, s = P.sin, c2 = p2.cos, s2 = p2.sin;
  return {{{c1 * c2 - s1 * s2 * c, s1 * c2 + c1 * s2 * c, s2 * s},
           {-c1 * s2 - s1 * c2 * c, -s1 * s2 + c1 * c2 * c, c2 * s},
           {s1 * s, -c1 * s, c}}};
}

Vec3 plane_pole(const std::array<int, 4>& hkil, CrystalFrame frame) {
  const double r3 = std::sqrt(3.0);
  const double h = hkil[0], k = hkil[1], l = hkil[3];
  const Vec3 n = {h / kCalciteA, (h / r3 + 2.0 * k / r3) / kCalciteA, l / kCalciteC};
  return in_frame(normalized(n), frame);
}

CalciteGrain calcite_grain(const BungeAngles& angles, CrystalFrame frame) {
  const Matrix3 g = bunge_matrix(angles);
  // Crystal coordinates u become map coordinates g^T u.
  auto to_map = [&](const Vec3& u) {
    Vec3 m{};
    for (int i = 0; i < 3; ++i) m[i] = g[0][i] * u[0] + g[1][i] * u[1] + g[2][i] * u[2];
    return m;
  };
  CalciteGrain grain;
  grain.c_axis = to_map({0.0, 0.0, 1.0});
  for (std::size_t e = 0; e < kEPlaneIndices.size(); ++e) grain.e_poles[e] = to_map(plane_pole(kEPlaneIndices[e], frame));
  return grain;
}

}  // namespace tavrin::tables
