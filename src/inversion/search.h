// The initial search: candidate tensors drawn by search mode, and the program's own
// random generator.
#pragma once

#include <cstdint>

#include "inversion/run_state.h"

namespace tavrin::inversion {

// Axis values worked out at trial 1 from the search record and used by later trials.
struct SearchState {
  float phi1 = 0.0f, theta1 = 0.0f;  // sigma 1: azimuth angle and plunge, radians
  float s1x = 0.0f, s1y = 0.0f;      // sigma 1: first two components
  float phi3 = 0.0f, theta3 = 0.0f;  // sigma 3
};

// One generator step: iy from ix, u in 0..1.
void RANDU(std::int32_t ix, std::int32_t& iy, float& u);
// One draw: advances iseed, value = u * scale.
void RINDU(std::int32_t& iseed, float& value, float scale);
// Candidate k (1 for the first call) into the caller's e1, e2, e3, r.
void EULAZ(RunState& s, SearchState& st, int k, float& e1, float& e2, float& e3, float& r);

}  // namespace tavrin::inversion
