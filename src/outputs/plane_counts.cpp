/*
 * Counts every plane once as kept and once as twinned or untwinned. It then counts the plane
 * either as explained or as unexplained for its kind.
 */
#include "outputs/plane_counts.h"

namespace tavrin::outputs {

PlaneCounts count_planes(const RunRecord& record) {
  PlaneCounts c;
  for (const PlaneRow& p : record.planes) {
    ++c.kept;
    ++(p.twinned ? c.twinned : c.untwinned);
    if (p.stress.explained) {
      ++c.explained;
    } else {
      ++(p.twinned ? c.twinned_below_threshold : c.untwinned_above_threshold);
    }
  }
  return c;
}

}  // namespace tavrin::outputs
