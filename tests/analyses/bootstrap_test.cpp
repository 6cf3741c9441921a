// The bootstrap over grains: whole grains drawn, results independent of the thread
// count, failed replicates counted, and 95% cones that hold the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "analyses/axial_statistics.h"
#include "analyses/bootstrap.h"
#include "samples/synthetic_sample.h"

namespace {

using namespace tavrin;

analyses::SyntheticSample sample_of(int grains, double flipped, double noise, long seed) {
  analyses::SampleRecipe recipe;
  recipe.grains = grains;
  recipe.flipped_fraction = flipped;
  recipe.noise_deg = noise;
  recipe.seed = seed;
  return analyses::make_sample(recipe, analyses::random_tensor(seed));
}

core::InversionSettings quick_settings(std::int32_t ipct = 100) {
  core::InversionSettings s;
  s.trials = 800;
  s.max_steps = 150;
  s.ipct = ipct;
  return s;
}

TEST(ResampleGrains, DrawsWholeGrainsWithReplacement) {
  const analyses::SyntheticSample s = sample_of(30, 0.1, 2.0, 5);
  // Each plane is known by its identifier; a grain by the identifiers of its planes.
  std::map<std::int32_t, int> grain_of_identifier;
  for (int i = 0; i < s.data.size(); ++i) grain_of_identifier[s.data.identifier(i)] = s.data.grain(i);
  bool some_grain_twice = false;
  for (std::int64_t r = 0; r < 5; ++r) {
    SCOPED_TRACE("replicate " + std::to_string(r));
    const core::TwinDataSet rep = analyses::resample_grains(s.data, 11, r);
    ASSERT_EQ(rep.size(), s.data.size());  // three planes in every grain
    std::map<int, int> times_drawn;
    for (int i = 0; i < rep.size(); i += 3) {
      // Three consecutive planes: one new grain number, one original grain, states kept.
      EXPECT_EQ(rep.grain(i), i / 3 + 1);
      const int original = grain_of_identifier.at(rep.identifier(i));
      for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(rep.grain(i + k), rep.grain(i));
        EXPECT_EQ(grain_of_identifier.at(rep.identifier(i + k)), original);
      }
      ++times_drawn[original];
    }
    for (int i = 0; i < rep.size(); ++i) {
      const int j = rep.identifier(i) - 1;  // identifiers are plane numbers from 1
      EXPECT_EQ(rep.twinned(i), s.data.twinned(j));
      EXPECT_EQ(rep.plane(i).pole, s.data.plane(j).pole);
    }
    some_grain_twice |= std::any_of(times_drawn.begin(), times_drawn.end(), [](auto& t) { return t.second > 1; });
  }
  EXPECT_TRUE(some_grain_twice) << "drawing without replacement";
}

TEST(Bootstrap, SameResultAtAnyThreadCount) {
  const analyses::SyntheticSample s = sample_of(25, 0.05, 2.0, 8);
  const core::InversionSettings settings = quick_settings(90);
  const core::StressParameters estimate = core::invert(s.data, settings).optimized.tensor;
  analyses::BootstrapSettings b;
  b.replicates = 12;
  b.seed = 4;
  b.jobs = 1;
  const analyses::BootstrapResult one = analyses::bootstrap(s.data, settings, estimate, b);
  for (int jobs : {2, 3, 4}) {
    SCOPED_TRACE(std::to_string(jobs) + " threads");
    b.jobs = jobs;
    const analyses::BootstrapResult r = analyses::bootstrap(s.data, settings, estimate, b);
    EXPECT_EQ(r.replicate_index, one.replicate_index);
    EXPECT_EQ(r.replicate_axes, one.replicate_axes);
    EXPECT_EQ(r.replicate_ratio, one.replicate_ratio);
    EXPECT_EQ(r.replicate_threshold, one.replicate_threshold);
    EXPECT_EQ(r.cones[0].half_angle95_deg, one.cones[0].half_angle95_deg);
  }
  // Another bootstrap seed draws other replicates.
  b.seed = 5;
  EXPECT_NE(analyses::bootstrap(s.data, settings, estimate, b).replicate_ratio, one.replicate_ratio);
}

TEST(Bootstrap, ReplicateWithoutTwinnedPlaneIsCountedAndSkipped) {
  // One twinned plane in twenty grains: most replicates miss its grain.
  core::TwinDataSet data;
  const analyses::SyntheticSample s = sample_of(20, 0.0, 0.0, 9);
  for (int i = 0; i < s.data.size(); ++i) {
    core::TwinPlane p = s.data.plane(i);
    p.twinned = i == 0;
    data.add(p);
  }
  analyses::BootstrapSettings b;
  b.replicates = 10;
  b.jobs = 2;
  const analyses::BootstrapResult r = analyses::bootstrap(data, quick_settings(), s.truth, b);
  EXPECT_GT(r.failed, 0);
  EXPECT_EQ(r.failed + static_cast<int>(r.replicate_axes.size()), 10);
  EXPECT_EQ(static_cast<int>(r.failed_replicates.size()), r.failed);
  for (int i : r.failed_replicates) EXPECT_EQ(analyses::resample_grains(data, b.seed, i).twinned_count(), 0);
}

TEST(Bootstrap, RefusesNoReplicate) {
  const analyses::SyntheticSample s = sample_of(10, 0.0, 0.0, 1);
  analyses::BootstrapSettings b;
  b.replicates = 0;
  EXPECT_THROW(analyses::bootstrap(s.data, quick_settings(), s.truth, b), core::InvalidInput);
}

// On samples of known truth the 95% cones must hold the true axes in at least 90% of
// cases (sample and axis). Seeded, so it either always passes or always fails.
TEST(Bootstrap, NinetyFivePerCentConesHoldTheTruth) {
  int held = 0, cases = 0;
  for (long seed = 1; seed <= 12; ++seed) {
    const analyses::SyntheticSample s = sample_of(30, 0.0, 2.0, 1000 + seed);
    core::InversionSettings settings = quick_settings();
    settings.seed = static_cast<std::int32_t>(2 * seed + 1);
    const core::StressParameters estimate = core::invert(s.data, settings).optimized.tensor;
    analyses::BootstrapSettings b;
    b.replicates = 40;
    b.seed = seed;
    const analyses::BootstrapResult r = analyses::bootstrap(s.data, settings, estimate, b);
    const core::PrincipalAxes found = core::principal_axes(estimate);
    for (int k = 0; k < 3; ++k) {
      held += analyses::axial_angle_deg(found[k], s.truth_axes[k]) <= r.cones[k].half_angle95_deg;
      ++cases;
    }
  }
  EXPECT_GE(held * 10, cases * 9) << held << " of " << cases;
  RecordProperty("held", held);
}

}  // namespace
