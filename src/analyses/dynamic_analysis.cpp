/*
 * Builds each twinned plane's compression and tension axes and averages T T^T - C C^T over those
 * planes. It then reads the sample's axes and shape ratio from the eigen-system of that mean, and
 * counts how many planes have their own compression line near the sample's compression axis.
 */
#include "analyses/dynamic_analysis.h"

#include <cmath>

#include "analyses/symmetric_eigen.h"

namespace tavrin::analyses {

namespace {

core::Vec3d widened(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

}  // namespace

TwinAxes twin_axes(const core::TwinPlane& plane) {
  const core::Vec3d n = widened(plane.pole), g = widened(plane.glide);
  return TwinAxes{core::normalized(core::minus(n, g)), core::normalized(core::plus(n, g))};
}

DynamicAnalysis dynamic_analysis(const core::TwinDataSet& data) {
  DynamicAnalysis out;
  SymmetricMatrix sum{};
  for (int i = 0; i < data.size(); ++i) {
    if (!data.twinned(i)) continue;
    const TwinAxes a = twin_axes(data.plane(i));
    out.planes.push_back(a);
    for (int r = 0; r < 3; ++r) {
      // Adds this plane's term into a row-major 3x3 array, stored at index 3r + c.
      for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(3 * r + c)] += a.tension[r] * a.tension[c] - a.compression[r] * a.compression[c];
    }
  }
  out.twinned_planes = static_cast<int>(out.planes.size());
  // This check comes before the averaging, so the division below never divides by zero.
  if (out.twinned_planes == 0) throw core::InvalidInput("The dynamic analysis needs at least one twinned plane");
  for (double& v : sum) v /= out.twinned_planes;
  const EigenSystem e = symmetric_eigen(sum);
  out.axes = e.vectors;
  out.values = e.values;
  // Eigenvalues come increasing, so values[0] is l1 and values[2] is l3. For example, -0.6, 0.1
  // and 0.5 give (0.1 - 0.5) / (-0.6 - 0.5) = 0.36.
  out.ratio = (e.values[1] - e.values[2]) / (e.values[0] - e.values[2]);
  // Within 45 deg of a line: |cos| of the angle at least cos 45 deg.
  const double cos45 = std::sqrt(0.5);
  for (const TwinAxes& a : out.planes) {
    if (std::fabs(core::dot(a.compression, out.axes[0])) >= cos45) ++out.within_45;
  }
  return out;
}

}  // namespace tavrin::analyses
