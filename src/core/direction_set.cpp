// Rotation of the optimizer's direction set.
//
// Notation: set[j][i] is component i of direction j. Single precision; every sum starts
// from 0 and runs in index order, so that the last bits agree wherever this runs.
#include "core/direction_set.h"

#include <cmath>

namespace tavrin::core {

namespace {

constexpr int n = kDirections;

float dot(const DirectionVector& a, const DirectionVector& b) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum = sum + a[i] * b[i];
  return sum;
}

}  // namespace

float length(const DirectionVector& a) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum = sum + a[i] * a[i];
  return std::sqrt(sum);
}

bool turn_directions(const DirectionVector& progress, DirectionSet& set, TurnLengths& lengths) {
  // Progress vectors: A(l) is the move made along directions l .. n-1.
  DirectionSet a{};
  for (int l = 0; l < n; ++l) {
    for (int i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int j = l; j < n; ++j) sum = sum + progress[j] * set[j][i];
      a[l][i] = sum;
    }
  }

  lengths.alfa1 = length(a[0]);
  lengths.alfa2 = length(a[1]);
  lengths.alfa3 = length(a[2]);

  // Classical Gram-Schmidt: the projections are those of A(j) itself on the new
  // directions before it, summed first and then taken off.
  if (lengths.alfa1 == 0.0f) return false;
  DirectionSet w{};
  for (int i = 0; i < n; ++i) w[0][i] = a[0][i] / lengths.alfa1;
  for (int j = 1; j < n; ++j) {
    DirectionVector proj{};
    for (int m = 0; m < j; ++m) {
      const float am = dot(a[j], w[m]);
      for (int i = 0; i < n; ++i) proj[i] = proj[i] + am * w[m][i];
    }
    DirectionVector b{};
    for (int i = 0; i < n; ++i) b[i] = a[j][i] - proj[i];
    const float bl = length(b);
    if (bl == 0.0f) return false;
    for (int i = 0; i < n; ++i) w[j][i] = b[i] / bl;
  }
  set = w;
  return true;
}

}  // namespace tavrin::core
