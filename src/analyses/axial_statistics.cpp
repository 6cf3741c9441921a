/*
 * Measures angles between principal axes as lines, and takes linearly interpolated quantiles over
 * a sorted copy of the values.
 */
#include "analyses/axial_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/elementary_functions.h"

namespace tavrin::analyses {

double axial_angle_deg(const core::Vector3& a, const core::Vector3& b) {
  const double la = std::sqrt(double{a[0]} * a[0] + double{a[1]} * a[1] + double{a[2]} * a[2]);
  const double lb = std::sqrt(double{b[0]} * b[0] + double{b[1]} * b[1] + double{b[2]} * b[2]);
  // The absolute cosine makes a and -a the same line, which keeps the result within 0 to 90
  // degrees.
  double c = std::fabs(double{a[0]} * b[0] + double{a[1]} * b[1] + double{a[2]} * b[2]) / (la * lb);
  // Rounding can push the cosine just above 1, outside the domain of acos.
  c = std::min(c, 1.0);
  return core::elementary::acos(c) * 180.0 / 3.141592653589793;
}

double quantile(std::vector<double> values, double p) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(values.begin(), values.end());
  // For example, four values with p = 0.5 give place 1.5, halfway between the second and third
  // sorted values.
  const double place = std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(place));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  const double t = place - static_cast<double>(below);
  return values[below] + t * (values[above] - values[below]);
}

}  // namespace tavrin::analyses
