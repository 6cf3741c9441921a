// Differential stress from the critical resolved shear stress (CRSS) of calcite twinning.
// In reduced units sigma 1 - sigma 3 is 1 in magnitude, so the threshold tau_c (a resolved
// shear stress in those units) scales to the CRSS: sigma 1 - sigma 3 = CRSS / tau_c, in MPa.
#pragma once

#include <optional>

#include "tavrin/result.h"

namespace tavrin::api {

// The block of a result from its CRSS, its optimized tensor's threshold and, with a
// bootstrap, the threshold's intervals; nothing when the result holds no CRSS. The CRSS
// itself is checked with the settings (a positive number of MPa).
std::optional<DifferentialStress> differential_stress(const Result& result);

}  // namespace tavrin::api
