#include "outputs/differential_stress.h"

#include <limits>

#include "outputs/value_text.h"

namespace tavrin::outputs {

std::optional<DifferentialStress> differential_stress(const RunRecord& record) {
  if (!record.crss_mpa) return std::nullopt;
  DifferentialStress d;
  d.crss_mpa = *record.crss_mpa;
  const float tau_c = record.optimized.threshold;
  // Written as "not above 0" so that -0 and a value that is not a number give no estimate too.
  if (tau_c > 0) {
    d.mpa = d.crss_mpa / tau_c;
  } else {
    d.warning = "The threshold is '" + shortest_text(tau_c) +
                "', not above 0, so the CRSS gives no differential stress";
  }
  if (record.uncertainty && record.uncertainty->threshold_95.high > 0) {
    const Interval& t = record.uncertainty->threshold_95;
    d.interval_95 = Interval{d.crss_mpa / t.high,
                             t.low > 0 ? d.crss_mpa / t.low : std::numeric_limits<double>::infinity()};
  }
  return d;
}

}  // namespace tavrin::outputs
