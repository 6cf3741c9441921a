// The rotating-directions optimizer.
//
// Notation: the variables x[0..3] are three Euler angles in radians and the ratio R,
// all with the same first step 0.1. set[j][i] is component i of direction j (columns
// orthonormal). Single precision throughout, every sum formed in index order from 0.
#include "core/optimizer.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace tavrin::core {

namespace {

constexpr int n = kDirections;

// Whether two points have the same bits (zeros of both signs and values that are not
// numbers told apart).
bool same_point(const StressParameters& a, const StressParameters& b) {
  return std::memcmp(a.x.data(), b.x.data(), sizeof(float) * kDirections) == 0;
}

// Direction states: no success yet, succeeded, succeeded and then failed.
enum : int { kSucceededThenFailed = 0, kSucceeded = 1, kNoSuccessYet = 2 };

}  // namespace

OptimizerResult optimize(const MisfitEvaluator& evaluator, const StressParameters& start, std::int32_t max_steps,
                         MisfitWorkspace& workspace, OptimizerTrace* trace, ProgressObserver* observer) {
  if (observer) observer->on_stage_begin(Stage::Optimizer, max_steps > 1 ? max_steps : 1);
  StressParameters x = start;
  std::int32_t step = 0;
  float f0 = evaluator.evaluate(x, workspace).value;
  if (trace) trace->on_start(step, f0);
  DirectionSet set{};
  for (int j = 0; j < n; ++j) set[j][j] = 1.0f;
  OptimizerResult result{x, f0, 0};

  DirectionVector e{}, progress{};
  std::array<int, n> state{};
  for (;;) {
    // A new direction set.
    for (int j = 0; j < n; ++j) {
      e[j] = 0.1f;
      state[j] = kNoSuccessYet;
      progress[j] = 0.0f;
    }
    bool rotated = false;
    while (!rotated) {
      // A new cycle over the directions.
      if (trace) trace->on_cycle(e);
      for (int j = 0;; ++j) {
        step = step + 1;
        for (int i = 0; i < n; ++i) x.x[i] = x.x[i] + e[j] * set[j][i];
        if (trace) trace->on_point(x);

        // Without a trace a step's misfit matters only if it is lower than f0: a step
        // too short to move the point off the best one has f0 itself (the misfit is a
        // function of the point alone), and one proven at or above f0 needs no plane
        // order. A trace shows every misfit.
        float f = f0;
        bool success = false;
        if (trace) {
          f = evaluator.evaluate(x, workspace).value;
          success = f < f0;
        } else if (same_point(x, result.best)) {
        } else if (const std::optional<Misfit> m = evaluator.evaluate_unless_above(x, f0, workspace, true)) {
          f = m->value;
          success = f < f0;
        }
        if (success) {
          progress[j] = progress[j] + e[j];
          e[j] = 3.0f * e[j];
          f0 = f;
          result.best = x;
          result.best_misfit = f;
          if (trace) trace->on_result(step, f);
          if (state[j] == kNoSuccessYet) state[j] = kSucceeded;
        } else {
          if (trace) {
            trace->on_failure();
            trace->on_result(step, f);
          }
          // Back to the best point, and next time a shorter step the other way.
          for (int i = 0; i < n; ++i) x.x[i] = x.x[i] - e[j] * set[j][i];
          e[j] = -0.5f * e[j];
          if (state[j] != kNoSuccessYet) state[j] = kSucceededThenFailed;
        }

        if (observer) observer->on_progress(step);
        if (step >= max_steps) {
          result.steps = step;
          if (observer) observer->on_stage_end();
          return result;
        }

        bool all_turned = true;
        for (int m = 0; m < n; ++m) all_turned = all_turned && state[m] == kSucceededThenFailed;
        if (all_turned) {
          TurnLengths lengths;
          turn_directions(progress, set, lengths);
          if (trace) trace->on_rotation(lengths, set);
          rotated = true;
          break;
        }
        if (j >= n - 1) break;
      }
    }
  }
}

}  // namespace tavrin::core
