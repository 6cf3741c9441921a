// The dynamic analysis of twinned planes: each twinned plane's compression and tension
// axes, and their numerical sum over the sample.
//
// Frame x east, y north, z up; vectors in double precision, the plane's single-precision
// pole n and glide direction g widened. With compression negative, the resolved shear
// stress on a plane is tau = n . S . g (docs/conventions.md), positive in the sense that
// twins. A uniaxial compression of unit size along a unit line C is S = -C C^T, so
// tau = -(n . C)(g . C): it is largest, +1/2, for C = (n - g) / sqrt 2, at 45 deg to the
// plane and to its glide direction, on the side away from the c axis. That line is the
// plane's compression axis; its tension axis is T = (n + g) / sqrt 2.
//
// The sum: the mean over the twinned planes of T T^T - C C^T (each term has eigenvalues
// -1, 0 and +1 along C, the line n x g and T). Its eigenvector of least eigenvalue is the
// sample's compression axis, of greatest its tension axis, and the eigenvalues give a
// shape ratio read as R is: (l2 - l3) / (l1 - l3) with l1 <= l2 <= l3.
#pragma once

#include <array>
#include <vector>

#include "core/double_vectors.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

struct TwinAxes {
  core::Vec3d compression{};  // (n - g) / |n - g|
  core::Vec3d tension{};      // (n + g) / |n + g|
};

// The compression and tension axes of one plane (as directions, not turned down).
TwinAxes twin_axes(const core::TwinPlane& plane);

struct DynamicAnalysis {
  int twinned_planes = 0;
  // Compression, intermediate and tension axes of the summed tensor, each on its lower end.
  std::array<core::Vec3d, 3> axes{};
  std::array<double, 3> values{};  // their eigenvalues of the mean tensor, increasing, within [-1, 1]
  double ratio = 0;                // (l2 - l3) / (l1 - l3); not a number when l1 = l3
  int within_45 = 0;               // twinned planes whose own C lies within 45 deg of axes[0]
  std::vector<TwinAxes> planes;    // the axes of each twinned plane, in the data's order
};

// Throws core::InvalidInput when the data hold no twinned plane.
DynamicAnalysis dynamic_analysis(const core::TwinDataSet& data);

}  // namespace tavrin::analyses
