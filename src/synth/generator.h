// The synthetic data set: grains drawn (or taken from a user's DATA file), recorded in
// rotation groups with measurement error and whole-degree rounding, marked twinned by
// the resolved shear stress of the chosen tensor, and written as PARAMETERS, DATA and
// TRUTH. With a second event, the planes are marked by both tensors (every grain, or
// two populations of grains) and TRUTH lists both.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stress_tensor.h"
#include "synth/axes.h"
#include "synth/generator_options.h"

namespace tavrin::synth {

// A failure that is not a misuse: a file that cannot be read or written.
class SynthError : public std::runtime_error {
 public:
  explicit SynthError(const std::string& message) : std::runtime_error(message) {}
};

// One twin plane of the set, in the order of the DATA file.
struct SynthPlane {
  Vec3 pole{};       // true pole in the common frame (before error and rounding)
  Vec3 glide{};      // its true glide direction
  int id = 0;        // identifier the program builds for it
  int group = 0;     // rotation group, from 0
  int grain_id = 0;  // identifier field of its grain's records
  int repeat = 0;    // 0, 1, 2: its place among the planes of its grain
  int grain = 0;     // its grain, counted from 0 over the whole set (drawn grains)
  float tau = 0.0f;  // resolved shear stress of the true tensor, as the program computes it
  float tau_b = 0.0f;    // the same under the second tensor, when there is one
  int population = 0;    // 0 the first event's grains, 1 the second's (populations model)
  bool by_a = false;     // twinned by the first event (before misclassification)
  bool by_b = false;     // twinned by the second event
  bool twinned = false;  // the mark written (after misclassification)
  bool flipped = false;  // misclassified on purpose
};

struct SynthSet {
  Tensor tensor;
  core::StressParameters x;  // the tensor as the program's parameter vector
  std::optional<Tensor> tensor_b;  // the second event's tensor
  core::StressParameters x_b{};
  int by_a = 0, by_b = 0, by_both = 0;  // planes twinned by each event, by both (before flips)
  std::vector<SynthPlane> planes;
  int grains = 0;
  int twinned = 0;  // planes written as twinned
  int flipped = 0;
  std::string parameters, data, truth;  // the three files' texts
};

// Makes the whole set in memory; the program reads its DATA texts from memory too.
// Throws SynthError when --grains-from names a file that cannot be read as DATA.
SynthSet synthesize(const Options& o);

// Writes DIR/PARAMETERS, DIR/DATA and DIR/TRUTH. Throws SynthError on failure.
void write_set(const Options& o, const SynthSet& set);

}  // namespace tavrin::synth
