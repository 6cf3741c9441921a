// The optimizer's set of search directions: orthonormal columns, turned toward the
// progress made once every direction has both succeeded and failed.
#pragma once

#include <array>

namespace tavrin::inversion {

inline constexpr int kMaxDirections = 4;

using DirVector = std::array<float, kMaxDirections + 1>;   // components 1..n
using DirSet = std::array<DirVector, kMaxDirections + 1>;  // DirSet[J][I]: component I of direction J

// Single-precision length, squares summed from 0 in index order.
float length(const DirVector& a, int n);

// Lengths of the progress vectors, as the trace shows them.
struct TurnLengths {
  float alfa1 = 0.0f;  // |A(1)|: the whole move since the set was formed
  float alfa2 = 0.0f;  // |A(2)|, formed when n >= 3
  float alfa3 = 0.0f;  // |A(3)|, formed when n >= 3
};

// A(L) = sum over J = L .. n of dsum(J) V(:,J); the new set by classical Gram-Schmidt
// from A(1), A(2), ... Returns false, leaving v as it was, when A(1) or a new vector
// has length exactly 0 (a direction whose successful steps sum to 0): there is then
// no direction to take in its place.
bool turn_directions(const DirVector& dsum, int n, DirSet& v, TurnLengths& lengths);

}  // namespace tavrin::inversion
