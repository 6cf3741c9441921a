// The optimizer seen through its trace: a flat misfit where every step fails, the rule
// that lengthens successful steps and shortens and reverses failed ones, the turn of the
// direction set, the step limit, and a trace that changes nothing.
#include "core/optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "test_planes.h"

namespace tavrin::core {
namespace {

// Every move of the optimizer, in order.
class RecordingTrace : public OptimizerTrace {
 public:
  struct Step {
    StressParameters x;
    bool failed = false;
    float misfit = 0.0f;
    std::int32_t step = 0;
  };
  struct Cycle {
    DirectionVector steps;
    std::vector<Step> trials;
  };

  void on_start(std::int32_t step, float misfit) override {
    start_step = step;
    start_misfit = misfit;
  }
  void on_cycle(const DirectionVector& steps) override { cycles.push_back({steps, {}}); }
  void on_point(const StressParameters& x) override { cycles.back().trials.push_back({x}); }
  void on_failure() override { cycles.back().trials.back().failed = true; }
  void on_result(std::int32_t step, float misfit) override {
    cycles.back().trials.back().step = step;
    cycles.back().trials.back().misfit = misfit;
  }
  void on_rotation(const TurnLengths&, const DirectionSet& set) override {
    rotations.push_back(set);
    turned_after.push_back(cycles.size() - 1);
  }

  std::int32_t start_step = -1;
  float start_misfit = -1.0f;
  std::vector<Cycle> cycles;
  std::vector<DirectionSet> rotations;
  std::vector<std::size_t> turned_after;  // the cycle each turn ended
};

// Without a plane the misfit is 0 everywhere: no step can do better, each failure
// halves and reverses its direction's step, and the optimizer ends where it started.
TEST(Optimizer, FlatMisfitEveryStepFails) {
  const TwinDataSet data;
  const MisfitEvaluator evaluator(data, 1);
  MisfitWorkspace w = evaluator.make_workspace();
  const StressParameters start{{0.5f, 1.0f, 1.5f, 0.25f}};
  RecordingTrace trace;
  const OptimizerResult r = optimize(evaluator, start, 5, w, &trace);

  EXPECT_EQ(trace.start_step, 0);
  EXPECT_EQ(trace.start_misfit, 0.0f);
  ASSERT_EQ(trace.cycles.size(), 2u);
  EXPECT_EQ(trace.cycles[0].steps, (DirectionVector{0.1f, 0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(trace.cycles[1].steps, (DirectionVector{-0.05f, -0.05f, -0.05f, -0.05f}));
  ASSERT_EQ(trace.cycles[0].trials.size(), 4u);
  ASSERT_EQ(trace.cycles[1].trials.size(), 1u);
  // Each step moves one parameter from the start, which every failure returns to.
  const float moved[5][4] = {{0.6f, 1.0f, 1.5f, 0.25f},
                             {0.5f, 1.1f, 1.5f, 0.25f},
                             {0.5f, 1.0f, 1.6f, 0.25f},
                             {0.5f, 1.0f, 1.5f, 0.35f},
                             {0.45f, 1.0f, 1.5f, 0.25f}};
  int k = 0;
  for (const auto& cycle : trace.cycles) {
    for (const auto& t : cycle.trials) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(t.x.x[i], moved[k][i], 1e-6f) << "step " << k + 1 << " x[" << i << "]";
      EXPECT_TRUE(t.failed);
      EXPECT_EQ(t.misfit, 0.0f);
      EXPECT_EQ(t.step, k + 1);
      ++k;
    }
  }
  EXPECT_EQ(r.best, start);
  EXPECT_EQ(r.best_misfit, 0.0f);
  EXPECT_EQ(r.steps, 5);
  EXPECT_TRUE(trace.rotations.empty());
}

// On a sample where the misfit can fall: a success triples its direction's step and a
// failure halves and reverses it; a new set starts again from steps of 0.1; the best
// point is the last success, and its misfit the lowest met.
TEST(Optimizer, StepsTripleOnSuccessAndHalveAndReverseOnFailure) {
  const TwinDataSet data = testing::random_planes(120, 5);
  const MisfitEvaluator evaluator(data, 30);
  MisfitWorkspace w = evaluator.make_workspace();
  const StressParameters start{{0.3f, -1.1f, 2.0f, 0.6f}};
  RecordingTrace trace;
  const OptimizerResult r = optimize(evaluator, start, 400, w, &trace);

  float lowest = trace.start_misfit;
  StressParameters best = start;
  int successes = 0;
  for (std::size_t c = 0; c < trace.cycles.size(); ++c) {
    const auto& cycle = trace.cycles[c];
    DirectionVector next = cycle.steps;
    for (std::size_t j = 0; j < cycle.trials.size(); ++j) {
      const auto& t = cycle.trials[j];
      if (t.failed) {
        EXPECT_GE(t.misfit, lowest) << "cycle " << c << " direction " << j;
        next[j] = -0.5f * next[j];
      } else {
        EXPECT_LT(t.misfit, lowest) << "cycle " << c << " direction " << j;
        lowest = t.misfit;
        best = t.x;
        next[j] = 3.0f * next[j];
        ++successes;
      }
    }
    if (c + 1 == trace.cycles.size()) break;
    const bool turned = std::find(trace.turned_after.begin(), trace.turned_after.end(), c) != trace.turned_after.end();
    const DirectionVector fresh{0.1f, 0.1f, 0.1f, 0.1f};
    EXPECT_EQ(trace.cycles[c + 1].steps, turned ? fresh : next) << "after cycle " << c;
  }
  EXPECT_GT(successes, 0);
  ASSERT_FALSE(trace.rotations.empty()) << "the sample must lead to a turn of the set";
  EXPECT_EQ(r.best, best);
  EXPECT_EQ(r.best_misfit, lowest);
  EXPECT_EQ(r.steps, 400);
}

// A step limit below 2 still makes one step, along the first direction.
class StepLimit : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(StepLimit, OneStep) {
  const TwinDataSet data;
  const MisfitEvaluator evaluator(data, 1);
  MisfitWorkspace w = evaluator.make_workspace();
  RecordingTrace trace;
  const OptimizerResult r = optimize(evaluator, StressParameters{{0.5f, 1.0f, 1.5f, 0.25f}}, GetParam(), w, &trace);
  ASSERT_EQ(trace.cycles.size(), 1u);
  ASSERT_EQ(trace.cycles[0].trials.size(), 1u);
  EXPECT_NEAR(trace.cycles[0].trials[0].x.x[0], 0.6f, 1e-6f);
  EXPECT_EQ(r.steps, 1);
}

INSTANTIATE_TEST_SUITE_P(Optimizer, StepLimit, ::testing::Values(-3, 0, 1));

// The trace only watches: with or without it, the same result to the last bit.
TEST(Optimizer, TraceChangesNothing) {
  const TwinDataSet data = testing::random_planes(120, 5);
  const MisfitEvaluator evaluator(data, 30);
  MisfitWorkspace w = evaluator.make_workspace();
  const StressParameters start{{0.3f, -1.1f, 2.0f, 0.6f}};
  RecordingTrace trace;
  const OptimizerResult traced = optimize(evaluator, start, 200, w, &trace);
  const OptimizerResult quiet = optimize(evaluator, start, 200, w);
  EXPECT_EQ(traced.best, quiet.best);
  EXPECT_EQ(traced.best_misfit, quiet.best_misfit);
  EXPECT_EQ(traced.steps, quiet.steps);
}

}  // namespace
}  // namespace tavrin::core
