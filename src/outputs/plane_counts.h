// Counts of the planes of a run, as the summary, the JSON file and the figure state them.
#pragma once

#include "outputs/run_record.h"

namespace tavrin::outputs {

struct PlaneCounts {
  int kept = 0;       // planes the inversion used
  int twinned = 0;
  int untwinned = 0;
  int explained = 0;  // by the optimized tensor
  int twinned_below_threshold = 0;    // twinned, not explained
  int untwinned_above_threshold = 0;  // untwinned, not explained
};

PlaneCounts count_planes(const RunRecord& record);

}  // namespace tavrin::outputs
