// Calcite's six proper symmetry rotations (point group 32 of the Laue class -3m) and
// the disorientation of two orientations under them, in the crystal frame the Euler
// angles use (tables::CrystalFrame): the identity, +-120 degrees about c, and 180
// degrees about each of the three a axes (a1, a2, a3 = -(a1 + a2)), which in the x-a
// frame lie at 0, 120 and 240 degrees from X and in the x-astar frame 30 degrees less.
//
// Also the e-twin law of each e plane: 180 degrees about its pole, in crystal
// coordinates. Angles in degrees.
#pragma once

#include <array>

#include "maps/orientation.h"
#include "tables/calcite_crystal.h"

namespace tavrin::maps {

class CalciteSymmetry {
 public:
  explicit CalciteSymmetry(tables::CrystalFrame frame);

  const std::array<Quaternion, 6>& rotations() const { return rotations_; }
  // The twin law of e plane e (0, 1, 2 for e1, e2, e3): the pure quaternion of its pole.
  const Quaternion& twin_law(int e) const { return twin_laws_[e]; }

  // The cosine of half the smallest rotation angle taking a to b under the symmetry:
  // the largest |w| of s * b * conj(a). The disorientation is 2 acos of it.
  double disorientation_cosine(const Quaternion& a, const Quaternion& b) const;
  double disorientation_deg(const Quaternion& a, const Quaternion& b) const;
  // The symmetric equivalent s * q of q nearest to reference, on the same hemisphere of
  // quaternions (dot with reference non-negative).
  Quaternion nearest_equivalent(const Quaternion& q, const Quaternion& reference) const;
  // For each e plane of host, the angle in degrees between the misorientation from host
  // to other (under the symmetry of other) and that plane's twin law.
  std::array<double, 3> twin_law_deviations_deg(const Quaternion& host, const Quaternion& other) const;

 private:
  std::array<Quaternion, 6> rotations_{};
  std::array<Quaternion, 3> twin_laws_{};
};

}  // namespace tavrin::maps
