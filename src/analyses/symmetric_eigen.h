// Eigenvalues and eigenvectors of a real symmetric 3 x 3 matrix, by cyclic Jacobi
// rotations in double precision. Only + - x / and the square root are used, so every
// C library and processor gives the same bits.
//
// The eigenvalues come in increasing order, each with a unit eigenvector; an eigenvector
// is a line, and is returned on its lower end (z <= 0; a horizontal one as found).
#pragma once

#include <array>

#include "core/double_vectors.h"

namespace tavrin::analyses {

// Row-major, m[3 * i + j]; only the upper triangle is read.
using SymmetricMatrix = std::array<double, 9>;

struct EigenSystem {
  std::array<double, 3> values{};      // increasing
  std::array<core::Vec3d, 3> vectors{};  // vectors[k] goes with values[k]
};

EigenSystem symmetric_eigen(const SymmetricMatrix& m);

}  // namespace tavrin::analyses
