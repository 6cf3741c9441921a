// The rotating-directions optimizer that refines the searched tensor.
#pragma once

#include <array>
#include <cstdint>

#include "inversion/run_state.h"

namespace tavrin::inversion {

using BoundKinds = std::array<std::int32_t, 5>;  // limtyp(1..4)

void OPTIMI(RunState& s, ParamVector& x, const ParamVector& xmin, const ParamVector& xmax,
            const BoundKinds& limtyp, ParamVector& xopt, float& f, std::int32_t iverb);

}  // namespace tavrin::inversion
