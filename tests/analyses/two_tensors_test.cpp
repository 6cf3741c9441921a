// Two deformation events: on samples made from two known tensors the separation finds
// both, tells the two models apart and says two; on a sample of one event it says one and
// gives the one-tensor inversion unchanged. The scores are checked on counts worked by hand.
#include "analyses/two_tensors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analyses/axial_statistics.h"
#include "samples/synthetic_sample.h"

namespace tavrin::analyses {
namespace {

// The same grains, with the same measurement error, marked by two tensors: in the shared
// model a plane is twinned when either twinned it; with populations the first half of the
// grains answer to the first tensor and the rest to the second.
core::TwinDataSet two_event_sample(const core::StressParameters& a, const core::StressParameters& b,
                                   EventsModel model, std::int64_t seed) {
  SampleRecipe recipe;
  recipe.grains = 80;
  recipe.noise_deg = 2.0;
  recipe.seed = seed;
  const SyntheticSample by_a = make_sample(recipe, a), by_b = make_sample(recipe, b);
  core::TwinDataSet data;
  for (int i = 0; i < by_a.data.size(); ++i) {
    core::TwinPlane p = by_a.data.plane(i);
    if (model == EventsModel::SharedGrains) p.twinned = by_a.data.twinned(i) || by_b.data.twinned(i);
    else p.twinned = p.grain <= recipe.grains / 2 ? by_a.data.twinned(i) : by_b.data.twinned(i);
    data.add(p);
  }
  return data;
}

double axis_error(const core::StressParameters& found, const core::StressParameters& truth, int axis) {
  return axial_angle_deg(core::principal_axes(found)[static_cast<std::size_t>(axis)],
                         core::principal_axes(truth)[static_cast<std::size_t>(axis)]);
}

core::InversionSettings search_settings() {
  core::InversionSettings s;
  s.trials = 2000;
  s.ipct = 90;
  s.seed = 11;
  return s;
}

// Three samples per model, as the study's rows in small: the separation says two, finds
// the model, and the median error of sigma 1 and of sigma 3 over the six tensors found is
// within 10 degrees.
TEST(TwoTensors, BothTensorsOfTwoEventsAreFoundInEitherModel) {
  const core::StressParameters a = random_tensor(3), b = random_tensor(8);
  ASSERT_GE(axis_error(a, b, 0), 45.0);  // sigma 1 axes well apart, as the targets ask
  struct Case {
    const char* name;
    EventsModel model;
    int jobs;
  } cases[] = {
      {"both events on every grain", EventsModel::SharedGrains, 1},
      {"two populations of grains", EventsModel::Populations, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> sigma1, sigma3;
    for (std::int64_t seed : {21, 22, 23}) {
      SCOPED_TRACE(seed);
      const core::TwinDataSet data = two_event_sample(a, b, c.model, seed);
      const TensorsResult r = separate_tensors(data, search_settings(), TensorsWanted::Automatic, c.jobs);
      ASSERT_TRUE(r.verdict.has_value());
      EXPECT_EQ(r.verdict->tensors, 2) << r.verdict->statement;
      EXPECT_EQ(r.verdict->model, c.model) << r.verdict->statement;
      EXPECT_EQ(r.verdict->statement.rfind("Two tensors are warranted, ", 0), 0u) << r.verdict->statement;
      EXPECT_EQ(r.model, c.model);
      ASSERT_EQ(r.tensors.size(), 2u);

      // Matched to the truth by the smaller sum of sigma 1 errors.
      const core::StressParameters& f0 = r.tensors[0].solution.tensor;
      const core::StressParameters& f1 = r.tensors[1].solution.tensor;
      const bool swapped = axis_error(f0, b, 0) + axis_error(f1, a, 0) < axis_error(f0, a, 0) + axis_error(f1, b, 0);
      const core::StressParameters* truth[2] = {swapped ? &b : &a, swapped ? &a : &b};
      for (int k = 0; k < 2; ++k) {
        sigma1.push_back(axis_error(r.tensors[static_cast<std::size_t>(k)].solution.tensor, *truth[k], 0));
        sigma3.push_back(axis_error(r.tensors[static_cast<std::size_t>(k)].solution.tensor, *truth[k], 2));
      }

      // Every twinned plane is explained by a tensor or listed as unexplained, never
      // both; the first tensor explains at least as many as the second.
      std::vector<int> seen(static_cast<std::size_t>(data.size()), 0);
      for (const TensorFit& t : r.tensors) {
        for (int i : t.explained) {
          EXPECT_TRUE(data.twinned(i));
          seen[static_cast<std::size_t>(i)] = 1;
        }
        for (int i : t.contradicting) EXPECT_FALSE(data.twinned(i));
      }
      for (int i : r.unexplained) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], 0);
        seen[static_cast<std::size_t>(i)] = 1;
      }
      for (int i = 0; i < data.size(); ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], data.twinned(i) ? 1 : 0) << i;
      EXPECT_GE(r.tensors[0].explained.size(), r.tensors[1].explained.size());
      ASSERT_EQ(r.assigned.size(), static_cast<std::size_t>(data.size()));
    }
    EXPECT_LE(quantile(sigma1, 0.5), 10.0);
    EXPECT_LE(quantile(sigma3, 0.5), 10.0);
  }
}

TEST(TwoTensors, SameAnswerOnOneThreadAndOnTwo) {
  const core::TwinDataSet data = two_event_sample(random_tensor(3), random_tensor(8), EventsModel::SharedGrains, 5);
  core::InversionSettings s = search_settings();
  s.trials = 500;
  const TensorsResult one = separate_tensors(data, s, TensorsWanted::Two, 1);
  const TensorsResult two = separate_tensors(data, s, TensorsWanted::Two, 2);
  ASSERT_EQ(one.tensors.size(), two.tensors.size());
  for (std::size_t k = 0; k < one.tensors.size(); ++k) {
    EXPECT_EQ(one.tensors[k].solution.tensor, two.tensors[k].solution.tensor);
    EXPECT_EQ(one.tensors[k].explained, two.tensors[k].explained);
  }
  EXPECT_EQ(one.verdict->statement, two.verdict->statement);
}

TEST(TwoTensors, OneEventWithMisclassifiedPlanesNeedsOneTensor) {
  SampleRecipe recipe;
  recipe.grains = 80;
  recipe.noise_deg = 2.0;
  recipe.flipped_fraction = 0.05;
  recipe.seed = 4;
  const SyntheticSample sample = make_sample(recipe, random_tensor(4));
  const core::InversionSettings settings = search_settings();
  const TensorsResult r = separate_tensors(sample.data, settings, TensorsWanted::Automatic, 2);
  ASSERT_TRUE(r.verdict.has_value());
  EXPECT_EQ(r.verdict->tensors, 1) << r.verdict->statement;
  EXPECT_EQ(r.verdict->statement.rfind("One tensor suffices: ", 0), 0u) << r.verdict->statement;
  ASSERT_EQ(r.tensors.size(), 1u);
  EXPECT_TRUE(r.assigned.empty());
  // The one tensor is the classic inversion's, to the bit.
  const core::InversionResult classic = core::invert(sample.data, settings);
  EXPECT_EQ(r.tensors[0].solution.tensor, classic.optimized.tensor);
  EXPECT_EQ(r.tensors[0].solution.misfit, classic.optimized.misfit);
  EXPECT_LE(axis_error(r.tensors[0].solution.tensor, sample.truth, 0), 10.0);
  // Asked for one tensor, the separation is not run and no verdict is given.
  const TensorsResult asked_one = separate_tensors(sample.data, settings, TensorsWanted::One, 2);
  EXPECT_FALSE(asked_one.verdict.has_value());
  EXPECT_EQ(asked_one.tensors[0].solution.tensor, classic.optimized.tensor);
}

// The scores against numbers worked by hand (ln 100 = 4.605170, ln 2 = 0.693147), so a
// slip in the formula shows rather than being repeated.
TEST(TwoTensors, ScoresOfHandCounts) {
  // No plane unexplained: only the penalty, 8 ln n per tensor, is left: 36.841361 and
  // 73.682723.
  EXPECT_NEAR(count_score(0, 100, 1), 36.841361, 1e-6);
  EXPECT_NEAR(count_score(0, 100, 2), 73.682723, 1e-6);
  // Ten of a hundred: 2 n times the binary entropy of 0.1 (0.325083 nats), 65.016595,
  // plus the penalty.
  EXPECT_NEAR(count_score(10, 100, 1), 101.857956, 1e-6);
  // Every plane unexplained costs as much as none: the entropy of 1 is 0.
  EXPECT_NEAR(count_score(100, 100, 1), 36.841361, 1e-6);
  // Populations: a grain both tensors explain alike costs nothing; a grain only one
  // explains costs the even odds of its membership, 2 ln 2 = 1.386294.
  const std::vector<GrainCounts> alike(50, GrainCounts{{0, 0}, 2});
  EXPECT_NEAR(populations_score(alike, 100), 73.682723, 1e-6);
  std::vector<GrainCounts> decided = alike;
  decided[0] = GrainCounts{{0, 2}, 2};
  EXPECT_NEAR(populations_score(decided, 100), 75.069017, 1e-6);
  core::InversionSettings no_mode;
  no_mode.mode = 9;
  EXPECT_THROW(separate_tensors(core::TwinDataSet(), no_mode, TensorsWanted::Two), core::InvalidInput);
}

}  // namespace
}  // namespace tavrin::analyses
