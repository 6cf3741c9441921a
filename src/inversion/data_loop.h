// The data loop: reads the DATA file from its first rotation record to its end record,
// builds pole and glide direction of every kept twin plane, writes the measurement
// listing and the twin counts, and sets ndat and nmcrit.
#pragma once

#include "inversion/run_state.h"

namespace tavrin::inversion {

void data_loop(RunState& s);

}  // namespace tavrin::inversion
