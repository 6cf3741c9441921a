// The misfit of a candidate tensor: resolved shear stress of the reduced tensor on every
// twin plane, bin sort in decreasing order, threshold walk and function value.
#pragma once

#include "inversion/run_state.h"

namespace tavrin::inversion {

// Axes of x into s.cha.rmat (CHAX) and the shear stress of every plane into
// s.fon.tau(1..ndat), in plane order.
void shear_stresses(RunState& s, const ParamVector& x);

// Sorts s.fon.tau, fills itau, finds the threshold (tauc, nrank) and the function value.
void TRI(RunState& s, float& f);

// shear_stresses then TRI.
void DIF(RunState& s, const ParamVector& x, float& f);

}  // namespace tavrin::inversion
