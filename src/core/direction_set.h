// The optimizer's set of search directions: four orthonormal columns, one per
// parameter of the tensor, turned toward the progress made once every direction has
// both succeeded and failed.
#pragma once

#include <array>

namespace tavrin::core {

inline constexpr int kDirections = 4;

using DirectionVector = std::array<float, kDirections>;    // component i
using DirectionSet = std::array<DirectionVector, kDirections>;  // set[j][i]: component i of direction j

// Single-precision length, squares summed from 0 in index order.
float length(const DirectionVector& a);

// Lengths of the progress vectors, as the trace shows them.
struct TurnLengths {
  float alfa1 = 0.0f;  // |A(1)|: the whole move since the set was formed
  float alfa2 = 0.0f;  // |A(2)|
  float alfa3 = 0.0f;  // |A(3)|
};

// A(l) = sum over j = l .. 3 of progress(j) set[j]; the new set by classical
// Gram-Schmidt from A(0), A(1), ... Returns false, leaving the set as it was, when
// A(0) or a new vector has length exactly 0 (a direction whose successful steps sum
// to 0): there is then no direction to take in its place.
bool turn_directions(const DirectionVector& progress, DirectionSet& set, TurnLengths& lengths);

}  // namespace tavrin::core
