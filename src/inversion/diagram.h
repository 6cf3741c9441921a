// The threshold line and the two character diagrams that end the report.
#pragma once

#include "inversion/run_state.h"

namespace tavrin::inversion {

void MORH(RunState& s, const ParamVector& x);

}  // namespace tavrin::inversion
