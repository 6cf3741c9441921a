/*
 * Resolves the PARAMETERS percentage: given ipct, else 100 clean, 90 noisy.
 */
#include "synth/generator_options.h"

namespace tavrin::synth {

int Options::effective_ipct() const {
  if (ipct) return *ipct;
  return (noise_deg == 0.0 && flip == 0.0) ? 100 : 90;
}

}  // namespace tavrin::synth
