// One whole inversion in process: the search, the optimizer, and both solutions
// expressed as the report gives them (R brought into 0..1). Settings are checked at the
// door; the data set is only read, so several inversions may run at once on threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/optimizer.h"
#include "core/search.h"

namespace tavrin::core {

struct InversionSettings {
  std::int32_t mode = 1;         // search mode, 1 .. 6
  std::int32_t trials = 10000;   // search trials, at least 1
  std::int32_t ipct = 100;       // per cent of the twinned planes that must lie above the threshold
  std::int32_t seed = 1;         // first state of the random stream
  std::int32_t max_steps = 300;  // optimizer steps (at least one is made)
  SearchRecord record;           // the user's axes, for modes 2 to 6
  int jobs = 1;                  // threads of the search (1 or less: serial); the result is the same at any count

  // What is wrong with these settings, or nothing.
  std::optional<std::string> problem() const;
};

struct Solution {
  StressParameters tensor;   // R within 0..1 (unless it is not a number)
  float misfit = 0.0f;       // as found, before the relabelling
  float threshold = 0.0f;    // tau_c of the relabelled tensor
  std::int32_t rank = 0;     // its rank
};

struct InversionResult {
  Solution search;     // the best search trial
  Solution optimized;  // after the optimizer
  std::int32_t twinned_needed = 0;
  std::int32_t best_trial = 0;
  // The optimized tensor's resolved shear stress on every plane (plane order), and the
  // planes in decreasing order of it.
  std::vector<float> shear;
  std::vector<std::int32_t> order;
};

// Throws InvalidInput when settings.problem() says what is wrong.
InversionResult invert(const TwinDataSet& data, const InversionSettings& settings,
                       ProgressObserver* observer = nullptr);

// The report's form of one tensor: relabelled into 0..1 when it is not, then evaluated
// for its threshold and rank. misfit is the value found before the relabelling.
Solution settle(const MisfitEvaluator& evaluator, StressParameters tensor, float misfit, MisfitWorkspace& workspace);

}  // namespace tavrin::core
