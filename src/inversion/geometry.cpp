// Crystal and stress-axis geometry.
//
// Frame: direction cosines with x east, y north, z up. Angles in radians; every sine,
// cosine and product is single precision, evaluated in the order written.
#include "inversion/geometry.h"

#include <cmath>

namespace tavrin::inversion {

void VEECT(float a1, float a2, float a3, float b1, float b2, float b3, float& c1, float& c2, float& c3) {
  c1 = a2 * b3 - a3 * b2;
  c2 = a3 * b1 - a1 * b3;
  c3 = a1 * b2 - a2 * b1;
}

// A measured vector of a rotation group is brought back into the common frame by
// three turns: about the vertical, then in the x-z plane, then about the vertical again.
void ROTAT(float& x, float& y, float& z, float a, float b, float c) {
  const float t1 = std::cos(a) * x - std::sin(a) * y;
  const float t2 = std::cos(a) * y + std::sin(a) * x;
  const float t3 = std::cos(b) * t1 - std::sin(b) * z;
  z = std::sin(b) * t1 + std::cos(b) * z;
  x = std::cos(c) * t3 - std::sin(c) * t2;
  y = std::cos(c) * t2 + std::sin(c) * t3;
}

// The z-x-z Euler matrix, stored column by column: column j is principal axis j
// (axis 1 carries sigma 1, axis 3 sigma 3).
void CHAX(RunState& s, float a, float b, float c) {
  const float sa = std::sin(a), ca = std::cos(a);
  const float sb = std::sin(b), cb = std::cos(b);
  const float sc = std::sin(c), cc = std::cos(c);
  auto& r = s.cha.rmat;
  r[1] = cc * ca - sc * sa * cb;
  r[2] = -(cc * sa * cb + sc * ca);
  r[3] = sb * sa;
  r[4] = sc * ca * cb + cc * sa;
  r[5] = cc * ca * cb - sc * sa;
  r[6] = -sb * ca;
  r[7] = sc * sb;
  r[8] = cc * sb;
  r[9] = cb;
}

}  // namespace tavrin::inversion
