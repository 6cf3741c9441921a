// Crystal and stress-axis geometry.
//
// Frame: direction cosines with x east, y north, z up. Angles in radians; every sine,
// cosine and product is single precision, evaluated in the order written.
#include "core/geometry.h"

#include <cmath>

#include "core/single_precision_functions.h"

namespace tavrin::core {

Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

void turn_by_group(float& x, float& y, float& z, float a, float b, float c) {
  const float t1 = single::cos(a) * x - single::sin(a) * y;
  const float t2 = single::cos(a) * y + single::sin(a) * x;
  const float t3 = single::cos(b) * t1 - single::sin(b) * z;
  z = single::sin(b) * t1 + single::cos(b) * z;
  x = single::cos(c) * t3 - single::sin(c) * t2;
  y = single::cos(c) * t2 + single::sin(c) * t3;
}

RotationMatrix euler_rotation(float a, float b, float c) {
  const float sa = single::sin(a), ca = single::cos(a);
  const float sb = single::sin(b), cb = single::cos(b);
  const float sc = single::sin(c), cc = single::cos(c);
  RotationMatrix r;
  r[0] = cc * ca - sc * sa * cb;
  r[1] = -(cc * sa * cb + sc * ca);
  r[2] = sb * sa;
  r[3] = sc * ca * cb + cc * sa;
  r[4] = cc * ca * cb - sc * sa;
  r[5] = -sb * ca;
  r[6] = sc * sb;
  r[7] = cc * sb;
  r[8] = cb;
  return r;
}

}  // namespace tavrin::core
