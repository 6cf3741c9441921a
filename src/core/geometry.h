// Crystal and stress-axis geometry in single precision: the cross product, the turn
// that brings a rotation group's measurements back into the common frame, and the
// rotation matrix of a tensor from its three Euler angles.
//
// Frame: direction cosines with x east, y north, z up. Angles in radians. Every sine,
// cosine and product is evaluated in the order written, so that results agree to the
// last bit wherever they run.
#pragma once

#include <array>

namespace tavrin::core {

using Vector3 = std::array<float, 3>;

// a x b, its components formed in the order x, y, z.
Vector3 cross(const Vector3& a, const Vector3& b);

// Turns (x, y, z) in place: about the vertical by a, in the x-z plane by b, about the
// vertical again by c (radians). This is how a rotation group's measurements, made on
// a re-oriented sample or a second thin section, return to the common frame.
void turn_by_group(float& x, float& y, float& z, float a, float b, float c);

// The z-x-z Euler matrix of the angles (a, b, c), stored column by column: m[3*j + k]
// is component k of column j. Column 0 is the axis of sigma 1, column 2 that of sigma 3.
using RotationMatrix = std::array<float, 9>;
RotationMatrix euler_rotation(float a, float b, float c);

}  // namespace tavrin::core
