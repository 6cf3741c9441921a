// Counts of the planes of a result, as the summary, the JSON file and the figure state them.
#pragma once

#include "tavrin/result.h"

namespace tavrin::api {

// From each plane's twin state and whether the optimized tensor explains it.
PlaneCounts count_planes(const std::vector<PlaneRow>& planes);

}  // namespace tavrin::api
