// Samples of known truth for the analyses' tests and studies, held in memory: grains
// drawn by tavrin-synth's generator (synth/grains.h: c axes uniform on the sphere, three
// e-twin planes per grain with poles 26.25 degrees from the c axis and 120 degrees apart
// about it, glide directions toward the c axis). Under a known tensor the planes of
// highest resolved shear stress are marked twinned (a fraction of all planes, chosen
// by the caller); then some planes have their twin state flipped and every grain is
// turned a little, as measurement error.
//
// Frame x east, y north, z up; angles in degrees. Every number is drawn from streams
// of (seed, ...), so a sample is the same wherever it is made.
#pragma once

#include <cstdint>

#include "core/stress_tensor.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

struct SampleRecipe {
  int grains = 80;
  double twinned_fraction = 0.4;  // of all planes, marked on the error-free grains
  double flipped_fraction = 0.0;  // of all planes, twin state reversed
  double noise_deg = 0.0;         // each grain turned about a random axis by a normal angle of this deviation
  std::int64_t seed = 1;
};

struct SyntheticSample {
  core::TwinDataSet data;
  core::StressParameters truth;  // R within 0..1
  core::PrincipalAxes truth_axes;
  int flipped = 0;
};

// A tensor of random orientation (uniform over rotations) with R uniform in 0.2 .. 0.8.
core::StressParameters random_tensor(std::int64_t seed);

SyntheticSample make_sample(const SampleRecipe& recipe, const core::StressParameters& truth);

}  // namespace tavrin::analyses
