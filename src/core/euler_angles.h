// The Euler angles of a stress frame given by two of its axes: the inverse of
// euler_rotation (geometry.h) that the search uses on its candidate axes and the
// relabelling uses when sigma 2 and sigma 3 exchange. Single precision, evaluated in the
// order written, so that results agree to the last bit wherever they run.
//
// Frame: direction cosines with x east, y north, z up. Angles in radians.
#pragma once

namespace tavrin::core {

// The z-x-z angles (e1, e2, e3) of the frame whose third column is the unit vector
// (u3x, u3y, u3z) and whose first column lies as close to the line (u1x, u1y, .) as a
// direction perpendicular to the third can: only the horizontal part of u1 counts. h is
// the length of the horizontal part of u3 and must be above 0 (a vertical third axis
// leaves only e1 + e3 defined, which the caller settles). e1 comes out in 0 .. 2 pi.
void euler_angles_of_axes(float u1x, float u1y, float u3x, float u3y, float u3z, float h, float& e1, float& e2,
                          float& e3);

}  // namespace tavrin::core
