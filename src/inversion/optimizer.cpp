#include "inversion/optimizer.h"

namespace tavrin::inversion {

void OPTIMI(RunState& s, ParamVector& x, const ParamVector& xmin, const ParamVector& xmax,
            const BoundKinds& limtyp, ParamVector& xopt, float& f, std::int32_t iverb) {
  (void)s;
  (void)xmin;
  (void)xmax;
  (void)limtyp;
  (void)iverb;
  xopt = x;
  f = 0.0f;
}

}  // namespace tavrin::inversion
