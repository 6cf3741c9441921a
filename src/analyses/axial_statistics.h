// Statistics of axes and numbers over replicates. A principal stress axis is a line,
// not a direction: the angle between two axes is taken between the lines, 0 .. 90
// degrees. Quantiles interpolate linearly between the sorted values (the value at
// fraction p lies at place p (n - 1) counted from 0).
#pragma once

#include <vector>

#include "core/geometry.h"

namespace tavrin::analyses {

// Angle in degrees, 0 .. 90, between the lines of two unit vectors.
double axial_angle_deg(const core::Vector3& a, const core::Vector3& b);

// The quantile at fraction p (0 .. 1) of values; not a number when values is empty.
double quantile(std::vector<double> values, double p);

}  // namespace tavrin::analyses
