#include "api/plane_counts.h"

namespace tavrin::api {

PlaneCounts count_planes(const std::vector<PlaneRow>& planes) {
  PlaneCounts c;
  for (const PlaneRow& p : planes) {
    ++c.planes;
    ++(p.twinned ? c.twinned : c.untwinned);
    if (p.stress.explained) {
      ++c.explained;
    } else {
      ++(p.twinned ? c.twinned_below_threshold : c.untwinned_above_threshold);
    }
  }
  return c;
}

}  // namespace tavrin::api
