#include "core/euler_angles.h"

#include <cmath>

#include "core/single_precision_functions.h"

namespace tavrin::core {

namespace {

constexpr float kPi = 3.141593f;

float clamp_unit(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

}  // namespace

void euler_angles_of_axes(float u1x, float u1y, float u3x, float u3y, float u3z, float h, float& e1, float& e2,
                          float& e3) {
  // (c, s, 0) is the horizontal line perpendicular to the vertical plane of the third axis.
  const float c = u3y / h;
  const float s = -(u3x / h);
  e3 = kPi - single::acos(clamp_unit(c * u1x + s * u1y));
  e2 = single::acos(clamp_unit(-u3z));
  e1 = single::asin(clamp_unit(s));
  if (c < 0.0f) e1 = kPi - e1;
  if (e1 < 0.0f) e1 = e1 + 2.0f * kPi;
}

}  // namespace tavrin::core
