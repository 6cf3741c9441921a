#include "api/differential_stress.h"

#include <limits>

#include "outputs/value_text.h"

namespace tavrin::api {

namespace {

// CRSS / high to CRSS / low: the ends swap, and an interval of tau_c that reaches 0 has no
// upper bound. None when high is not above 0.
std::optional<Interval> stress_interval(double crss_mpa, const Interval& threshold) {
  if (!(threshold.high > 0)) return std::nullopt;
  return Interval{crss_mpa / threshold.high,
                  threshold.low > 0 ? crss_mpa / threshold.low : std::numeric_limits<double>::infinity()};
}

}  // namespace

std::optional<DifferentialStress> differential_stress(const Result& result) {
  if (!result.crss_mpa) return std::nullopt;
  DifferentialStress d;
  d.crss_mpa = *result.crss_mpa;
  const float tau_c = result.optimized.threshold;
  // Written as "not above 0" so that -0 and a value that is not a number give no estimate too.
  if (tau_c > 0) {
    d.mpa = d.crss_mpa / tau_c;
  } else {
    d.warning = "The threshold is '" + outputs::shortest_text(tau_c) +
                "', not above 0, so the CRSS gives no differential stress";
  }
  if (result.uncertainty) {
    d.interval_68 = stress_interval(d.crss_mpa, result.uncertainty->threshold_68);
    d.interval_95 = stress_interval(d.crss_mpa, result.uncertainty->threshold_95);
  }
  return d;
}

}  // namespace tavrin::api
