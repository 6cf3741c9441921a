// The rotating-directions optimizer that refines the searched tensor: it steps along
// four orthonormal directions of the parameters, lengthening the steps that lower the
// misfit and shortening and reversing those that do not; once every direction has
// succeeded and then failed, the set is turned toward the progress made. It needs no
// derivative, which the misfit (a sum over a sorted list) does not have. Only the step
// count ends it.
#pragma once

#include <cstdint>

#include "core/direction_set.h"
#include "core/misfit.h"
#include "core/progress_observer.h"
#include "core/stress_tensor.h"

namespace tavrin::core {

// Every move of the optimizer, for a caller that wants to show or record them.
class OptimizerTrace {
 public:
  virtual ~OptimizerTrace() = default;
  virtual void on_start(std::int32_t step, float misfit) = 0;        // before the first step
  virtual void on_cycle(const DirectionVector& steps) = 0;           // a cycle over the directions begins
  virtual void on_point(const StressParameters& x) = 0;              // a step reaches x
  virtual void on_failure() = 0;                                     // that step did not lower the misfit
  virtual void on_result(std::int32_t step, float misfit) = 0;       // the misfit after the step
  virtual void on_rotation(const TurnLengths& lengths, const DirectionSet& set) = 0;  // the set was turned
};

struct OptimizerResult {
  StressParameters best;  // the point of lowest misfit met
  float best_misfit = 0.0f;
  std::int32_t steps = 0;
};

// Refines start for max_steps steps (at least one is made), evaluating into workspace.
OptimizerResult optimize(const MisfitEvaluator& evaluator, const StressParameters& start, std::int32_t max_steps,
                         MisfitWorkspace& workspace, OptimizerTrace* trace = nullptr,
                         ProgressObserver* observer = nullptr);

}  // namespace tavrin::core
