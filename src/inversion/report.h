// The result report: a tensor's principal axes, function value, ratio and the planes
// above the threshold (with the ratio brought into 0..1), and the final listing.
#pragma once

#include <cstdint>

#include "inversion/run_state.h"

namespace tavrin::inversion {

void SORTIE(RunState& s, ParamVector& x, float f, std::int32_t& nrank, std::int32_t& ndat);
void RECTIF(RunState& s, float& a, float& b, float& c, float& r);
void FINAL(RunState& s, const ParamVector& x);

}  // namespace tavrin::inversion
