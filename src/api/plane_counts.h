// Counts of the planes of a result, as the summary, the JSON file and the figure state them.
#pragma once

#include "tavrin/result.h"

namespace tavrin::api {

// From each plane's twin state and whether the optimized tensor explains it; with two
// (two: a second tensor is in the result), how the pair shares them, from each plane's
// stress under the second tensor (a plane without it is not explained by the second).
PlaneCounts count_planes(const std::vector<PlaneRow>& planes, bool two);

}  // namespace tavrin::api
