// Rotation of the optimizer's direction set.
//
// Notation: V(I,J) component I of direction J, stored v[J][I]; n variables (at most
// four). Single precision; every sum starts from 0 and runs in index order, so that
// the last bits agree wherever this runs.
#include "inversion/direction_set.h"

#include <cmath>

namespace tavrin::inversion {

namespace {

float dot(const DirVector& a, const DirVector& b, int n) {
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum = sum + a[i] * b[i];
  return sum;
}

}  // namespace

float length(const DirVector& a, int n) {
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum = sum + a[i] * a[i];
  return std::sqrt(sum);
}

bool turn_directions(const DirVector& dsum, int n, DirSet& v, TurnLengths& lengths) {
  // Progress vectors: A(L) is the move made along directions L .. n.
  DirSet a{};
  for (int l = 1; l <= n; ++l) {
    for (int i = 1; i <= n; ++i) {
      float sum = 0.0f;
      for (int j = l; j <= n; ++j) sum = sum + dsum[j] * v[j][i];
      a[l][i] = sum;
    }
  }

  lengths.alfa1 = length(a[1], n);
  if (n >= 3) {
    lengths.alfa2 = length(a[2], n);
    lengths.alfa3 = length(a[3], n);
  }

  // Classical Gram-Schmidt: the projections are those of A(J) itself on the new
  // directions before it, summed first and then taken off.
  if (lengths.alfa1 == 0.0f) return false;
  DirSet w{};
  for (int i = 1; i <= n; ++i) w[1][i] = a[1][i] / lengths.alfa1;
  for (int j = 2; j <= n; ++j) {
    DirVector proj{};
    for (int m = 1; m <= j - 1; ++m) {
      const float am = dot(a[j], w[m], n);
      for (int i = 1; i <= n; ++i) proj[i] = proj[i] + am * w[m][i];
    }
    DirVector b{};
    for (int i = 1; i <= n; ++i) b[i] = a[j][i] - proj[i];
    const float bl = length(b, n);
    if (bl == 0.0f) return false;
    for (int i = 1; i <= n; ++i) w[j][i] = b[i] / bl;
  }
  v = w;
  return true;
}

}  // namespace tavrin::inversion
