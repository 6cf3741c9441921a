// Differential stress from the critical resolved shear stress (CRSS) of calcite twinning.
// In reduced units sigma 1 - sigma 3 is 1 in magnitude, so the threshold tau_c (a resolved
// shear stress in those units) scales to the CRSS: sigma 1 - sigma 3 = CRSS / tau_c, in MPa.
#pragma once

#include <optional>
#include <string>

#include "outputs/run_record.h"

namespace tavrin::outputs {

struct DifferentialStress {
  double crss_mpa = 0;
  std::optional<double> mpa;  // CRSS / tau_c of the optimized tensor, when tau_c > 0
  // From the bootstrap's 95% interval of tau_c [lo, hi]: CRSS / hi to CRSS / lo. The high end
  // is +infinity when lo <= 0; there is no interval when hi <= 0 or there was no bootstrap.
  std::optional<Interval> interval_95;
  std::string warning;  // one sentence when there is no estimate, else empty
};

// Nothing when the record holds no CRSS. The CRSS itself is checked by the command line
// (a positive number of MPa).
std::optional<DifferentialStress> differential_stress(const RunRecord& record);

}  // namespace tavrin::outputs
