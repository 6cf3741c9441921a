#include "inversion/misfit.h"

namespace tavrin::inversion {

void shear_stresses(RunState& s, const ParamVector& x) {
  (void)s;
  (void)x;
}

void TRI(RunState& s, float& f) {
  (void)s;
  f = 0.0f;
}

void DIF(RunState& s, const ParamVector& x, float& f) {
  shear_stresses(s, x);
  TRI(s, f);
}

}  // namespace tavrin::inversion
