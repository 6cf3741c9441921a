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
  // Search mode, 1 .. 6; any other mode takes one record per trial from records_per_trial.
  std::int32_t mode = 1;
  std::int32_t trials = 10000;   // search trials, at least 1
  std::int32_t ipct = 100;       // per cent of the twinned planes that must lie above the threshold
  std::int32_t seed = 1;         // first state of the random stream
  std::int32_t max_steps = 300;  // optimizer steps (at least one is made)
  SearchRecord record;           // the user's axes, for modes 2 to 6
  // A mode outside 1 .. 6 sets no angle: trial k takes the ratio of record k (at least
  // trials records).
  std::vector<SearchRecord> records_per_trial;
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
  // planes in decreasing order of it with their shear stress in that order.
  std::vector<float> shear;
  std::vector<std::int32_t> order;
  std::vector<float> sorted_shear;
  // The search's kept order (see SearchResult::kept_order) and the same order updated
  // with the places above the optimized tensor's threshold, before its relabelling.
  std::vector<std::int32_t> search_kept;
  std::vector<std::int32_t> optimized_kept;
  float last_misfit = 0.0f;  // the misfit of the search's last trial
};

// Hears the end of the search, before the optimizer starts: its solution in the report's
// form and the search as it ended.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual void on_searched(const Solution& search, const SearchResult& found) = 0;
};

struct InversionObservers {
  ProgressObserver* progress = nullptr;  // trials of the search, steps of the optimizer
  OptimizerTrace* trace = nullptr;       // the optimizer's moves
  SearchObserver* search = nullptr;
};

// Throws InvalidInput when settings.problem() says what is wrong.
InversionResult invert(const TwinDataSet& data, const InversionSettings& settings,
                       ProgressObserver* observer = nullptr);
InversionResult invert(const TwinDataSet& data, const InversionSettings& settings,
                       const InversionObservers& observers);

// The report's form of one tensor: relabelled into 0..1 when it is not, then evaluated
// for its threshold and rank. misfit is the value found before the relabelling.
Solution settle(const MisfitEvaluator& evaluator, StressParameters tensor, float misfit, MisfitWorkspace& workspace);

}  // namespace tavrin::core
