/*
 * Builds calcite's six symmetry rotations and three e-twin laws once, in the constructor, for the
 * chosen crystal frame, and every comparison of two orientations reuses them. Each comparison
 * forms the relative rotation of the two quaternions and takes the largest |w| over its six
 * symmetric variants; that |w| is the cosine of half the rotation angle. Taking the absolute value
 * treats q and -q as the same rotation.
 */
#include "maps/calcite_symmetry.h"

#include <cmath>

#include "core/elementary_functions.h"

namespace tavrin::maps {

CalciteSymmetry::CalciteSymmetry(tables::CrystalFrame frame) {
  const tables::Vec3 c = {0.0, 0.0, 1.0};
  // a1 lies along X in the x-a frame, 30 degrees clockwise of X in the x-astar frame.
  const double a1_deg = frame == tables::CrystalFrame::XAlongA ? 0.0 : -30.0;
  for (int k = 0; k < 3; ++k) {
    // For k = 0, 1 and 2 these are the identity and the turns of 120 and 240 degrees about c.
    rotations_[k] = axis_angle(c, 120.0 * k);
    const tables::SinCos t = tables::sincos_deg(a1_deg + 120.0 * k);
    // Slots 3 to 5 hold the 180-degree turns about the a axes, which lie in the basal plane at a1
    // + 120 k degrees.
    rotations_[3 + k] = axis_angle({t.cos, t.sin, 0.0}, 180.0);
  }
  for (int e = 0; e < 3; ++e) {
    const tables::Vec3 n = tables::plane_pole(tables::kEPlaneIndices[e], frame);
    // For a unit pole n, a half turn about n is w = cos 90 = 0 and vector sin 90 * n = n.
    twin_laws_[e] = {0.0, n[0], n[1], n[2]};
  }
}

double CalciteSymmetry::disorientation_cosine(const Quaternion& a, const Quaternion& b) const {
  const Quaternion d = multiply(b, conjugate(a));
  double best = 0.0;
  for (const Quaternion& s : rotations_) {
    // The w of s * d.
    const double w = std::fabs(s[0] * d[0] - s[1] * d[1] - s[2] * d[2] - s[3] * d[3]);
    if (w > best) best = w;
  }
  return best;
}

double CalciteSymmetry::disorientation_deg(const Quaternion& a, const Quaternion& b) const {
  const double w = disorientation_cosine(a, b);
  // The clamp removes rounding above 1 before acos. For example, w = cos 5 degrees gives 10
  // degrees.
  return 2.0 * core::elementary::acos(w > 1.0 ? 1.0 : w) * (180.0 / 3.14159265358979323846);
}

Quaternion CalciteSymmetry::nearest_equivalent(const Quaternion& q, const Quaternion& reference) const {
  Quaternion best = q;
  double best_dot = -1.0;
  for (const Quaternion& s : rotations_) {
    Quaternion e = multiply(s, q);
    double d = dot(e, reference);
    // Negating e leaves the rotation unchanged but puts it on the reference's hemisphere, so the
    // comparison picks the nearest variant.
    if (d < 0.0) {
      e = {-e[0], -e[1], -e[2], -e[3]};
      d = -d;
    }
    if (d > best_dot) {
      best_dot = d;
      best = e;
    }
  }
  return best;
}

std::array<double, 3> CalciteSymmetry::twin_law_deviations_deg(const Quaternion& host, const Quaternion& other) const {
  const Quaternion d = multiply(other, conjugate(host));
  std::array<double, 3> out{};
  for (int e = 0; e < 3; ++e) {
    double best = 0.0;
    for (const Quaternion& s : rotations_) {
      // conj(law) * (s * d) has w = law . (s * d).
      const double w = std::fabs(dot(twin_laws_[e], multiply(s, d)));
      if (w > best) best = w;
    }
    out[e] = 2.0 * core::elementary::acos(best > 1.0 ? 1.0 : best) * (180.0 / 3.14159265358979323846);
  }
  return out;
}

}  // namespace tavrin::maps
