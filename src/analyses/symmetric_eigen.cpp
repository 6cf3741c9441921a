#include "analyses/symmetric_eigen.h"

#include <cmath>
#include <utility>

namespace tavrin::analyses {

EigenSystem symmetric_eigen(const SymmetricMatrix& m) {
  double a[3][3];
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = i; j < 3; ++j) a[i][j] = a[j][i] = m[static_cast<std::size_t>(3 * i + j)];
  }
  // Sweeps over the three off-diagonal places until they vanish (a few sweeps suffice:
  // the convergence is quadratic; 50 bounds a matrix holding numbers that are not).
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (!(off > 0)) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0) continue;
        // The rotation in the (p, q) plane that zeroes a[p][q] (the smaller angle).
        const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        a[p][q] = a[q][p] = 0;
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (a[order[j]][order[j]] < a[order[i]][order[i]]) std::swap(order[i], order[j]);
    }
  }
  EigenSystem out;
  for (int k = 0; k < 3; ++k) {
    const int c = order[k];
    out.values[static_cast<std::size_t>(k)] = a[c][c];
    core::Vec3d e{v[0][c], v[1][c], v[2][c]};
    if (e[2] > 0) e = {-e[0], -e[1], -e[2]};
    out.vectors[static_cast<std::size_t>(k)] = e;
  }
  return out;
}

}  // namespace tavrin::analyses
