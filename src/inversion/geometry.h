// Crystal and stress-axis geometry: cross product, rotation of a measured vector by a
// group's three angles, and the rotation matrix of a tensor from its Euler angles.
#pragma once

#include "inversion/run_state.h"

namespace tavrin::inversion {

// c = a x b, written in the order c1, c2, c3.
void VEECT(float a1, float a2, float a3, float b1, float b2, float b3, float& c1, float& c2, float& c3);

// Turns (x, y, z) in place: about z by a, in the x-z plane by b, about z by c (radians).
void ROTAT(float& x, float& y, float& z, float a, float b, float c);

// z-x-z Euler matrix of the angles a, b, c into s.cha.rmat(1..9), column by column.
void CHAX(RunState& s, float a, float b, float c);

}  // namespace tavrin::inversion
