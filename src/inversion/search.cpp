#include "inversion/search.h"

namespace tavrin::inversion {

void RANDU(std::int32_t ix, std::int32_t& iy, float& u) {
  iy = ix;
  u = 0.0f;
}

void RINDU(std::int32_t& iseed, float& value, float scale) {
  (void)iseed;
  value = 0.0f * scale;
}

void EULAZ(RunState& s, SearchState& st, int k, float& e1, float& e2, float& e3, float& r) {
  (void)s;
  (void)st;
  (void)k;
  e1 = e2 = e3 = r = 0.0f;
}

}  // namespace tavrin::inversion
