/*
 * Tallies the planes by twin state and by whether the optimized tensor explains them. With two
 * tensors it also counts how the pair shares the planes.
 */
#include "api/plane_counts.h"

namespace tavrin::api {

namespace {

TensorPairCounts count_pair(const std::vector<PlaneRow>& planes) {
  TensorPairCounts c;
  for (const PlaneRow& p : planes) {
    const bool by_second = p.second && p.second->explained;
    if (p.twinned) {
      // A twinned plane counts for the first tensor when that tensor explains it. Otherwise it
      // counts for the second only if the second explains it, and else for neither.
      ++(p.stress.explained ? c.twinned_by_first : by_second ? c.twinned_by_second_only : c.twinned_by_neither);
    } else if (!p.stress.explained || !by_second) {
      // An untwinned plane is counted here when at least one of the two tensors does not explain
      // it.
      ++c.untwinned_above_either;
    }
  }
  return c;
}

}  // namespace

PlaneCounts count_planes(const std::vector<PlaneRow>& planes, bool two) {
  PlaneCounts c;
  for (const PlaneRow& p : planes) {
    ++c.planes;
    ++(p.twinned ? c.twinned : c.untwinned);
    if (p.stress.explained) {
      ++c.explained;
    } else {
      // An unexplained twinned plane counts as below the threshold, and an unexplained untwinned
      // plane as above it.
      ++(p.twinned ? c.twinned_below_threshold : c.untwinned_above_threshold);
    }
  }
  if (two) c.pair = count_pair(planes);
  return c;
}

}  // namespace tavrin::api
