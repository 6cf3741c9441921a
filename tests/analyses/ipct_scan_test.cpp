// The ipct scan: its range checked, the contradicted planes counted, the
// recommendation, and the scan itself on contaminated data.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/ipct_scan.h"
#include "samples/synthetic_sample.h"

namespace {

using namespace tavrin;

// The values start at low and climb by step while they do not pass high, so high appears only when
// a step lands on it: 70:100:7 ends at 98. A range with a problem yields no values.
TEST(IpctRange, CheckedAndStepped) {
  struct Case {
    analyses::IpctRange range;
    std::string problem;  // empty: none
    std::vector<int> values;
  } cases[] = {
      {{70, 100, 10}, "", {70, 80, 90, 100}},
      {{70, 100, 7}, "", {70, 77, 84, 91, 98}},
      {{90, 90, 5}, "", {90}},
      {{1, 100, 99}, "", {1, 100}},
      {{100, 90, 5}, "Lower bound of the ipct scan is above the upper one, found '100:90:5'", {}},
      {{70, 100, 0}, "Step of the ipct scan must be at least 1, found '70:100:0'", {}},
      {{70, 100, -5}, "Step of the ipct scan must be at least 1, found '70:100:-5'", {}},
      {{0, 100, 5}, "Bounds of the ipct scan must be 1 to 100, found '0:100:5'", {}},
      {{70, 101, 5}, "Bounds of the ipct scan must be 1 to 100, found '70:101:5'", {}},
  };
  for (const Case& c : cases) {
    const analyses::IpctRange& r = c.range;
    SCOPED_TRACE(std::to_string(r.low) + ":" + std::to_string(r.high) + ":" + std::to_string(r.step));
    // value_or("") lets the empty string in a case mean that no problem is expected.
    EXPECT_EQ(r.problem().value_or(""), c.problem);
    EXPECT_EQ(r.values(), c.values);
  }
}

// Sets only the ipct and the two counts; the recommendation tests read nothing else from a row.
analyses::ScanRow row(int ipct, int below, int above) {
  analyses::ScanRow r;
  r.ipct = ipct;
  r.twinned_below = below;
  r.untwinned_above = above;
  return r;
}

// The cases show the recommendation minimises twinned_below plus untwinned_above. For "minimum
// inside" the sums are 16, 11 and 30, giving 90. For "tie goes to the higher" they are 11, 11 and
// 14, so 85 beats 80.
TEST(IpctRecommendation, FewestContradictedPlanesHighestOnATie) {
  struct Case {
    std::string name;
    std::vector<analyses::ScanRow> rows;
    int ipct;
  } cases[] = {
      {"clean data stay at the top", {row(80, 14, 0), row(90, 7, 0), row(100, 0, 0)}, 100},
      {"minimum inside", {row(80, 14, 2), row(90, 7, 4), row(100, 0, 30)}, 90},
      {"tie goes to the higher", {row(80, 10, 1), row(85, 8, 3), row(90, 5, 9)}, 85},
      {"one row", {row(75, 3, 3)}, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rows[analyses::recommend_ipct(c.rows)].ipct, c.ipct) << c.name;
}

// Agreement with a neighbouring row decides between rows of equal count; it never
// outweighs a smaller count.
TEST(IpctRecommendation, NeighbouringRowsThatAgreeBreakTies) {
  // near and near_too differ by a few hundredths in each parameter, while far differs widely; this
  // is what decides agreement.
  const core::StressParameters near{{0.10f, 0.50f, 0.30f, 0.5f}};
  const core::StressParameters near_too{{0.12f, 0.52f, 0.31f, 0.5f}};
  const core::StressParameters far{{1.40f, 1.20f, 2.00f, 0.5f}};
  const auto with = [](analyses::ScanRow r, const core::StressParameters& t) {
    r.optimized.tensor = t;
    return r;
  };
  struct Case {
    std::string name;
    std::vector<analyses::ScanRow> rows;
    std::vector<bool> agrees;
    int ipct;
  } cases[] = {
      {"of equal counts the agreeing row, though lower",
       {with(row(80, 9, 2), near), with(row(85, 2, 2), near_too), with(row(90, 1, 3), far), with(row(95, 4, 6), near)},
       {true, true, false, false},
       85},
      {"a lone row of fewer planes still wins",
       {with(row(80, 9, 2), near), with(row(85, 1, 1), far), with(row(90, 5, 3), near_too), with(row(95, 4, 6), near)},
       {false, false, true, true},
       85},
      {"agreeing rows of equal count: the highest",
       {with(row(80, 9, 2), near), with(row(85, 3, 1), near_too), with(row(90, 2, 2), near)},
       {true, true, true},
       90},
  };
  // The loop takes cases by non-const reference because mark_agreeing_rows writes
  // agrees_with_neighbour into the rows. In the first case the sums are 11, 4, 4 and 10. The 95
  // row is near, but its only neighbour, at 90, is far. Of the tied 85 and 90, the agreeing 85
  // wins. In the second case the 85 row sums to 2 and wins without agreeing.
  for (Case& c : cases) {
    analyses::mark_agreeing_rows(c.rows);
    std::vector<bool> agrees;
    for (const analyses::ScanRow& r : c.rows) agrees.push_back(r.agrees_with_neighbour);
    EXPECT_EQ(agrees, c.agrees) << c.name;
    EXPECT_EQ(c.rows[analyses::recommend_ipct(c.rows)].ipct, c.ipct) << c.name;
  }
}

// A twinned plane counts when its value lies below the threshold, and an untwinned plane when its
// value lies above it. Here only 0.1 is contradicted until the untwinned 0.3 is raised to 0.31.
TEST(IpctScan, CountsAgainstTheThreshold) {
  // Four planes: twinned at 0.5 and 0.1, untwinned at 0.3 and 0.05; threshold 0.3.
  core::TwinDataSet data;
  const bool twinned[] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) {
    core::TwinPlane p;
    p.identifier = i + 1;
    p.grain = 1;
    p.twinned = twinned[i];
    data.add(p);
  }
  analyses::ScanRow r;
  // r is filled in place; the second call reuses it and only untwinned_above is checked
  // afterwards.
  analyses::count_contradicted(data, {0.5f, 0.1f, 0.3f, 0.05f}, 0.3f, r);
  EXPECT_EQ(r.twinned_below, 1);
  EXPECT_EQ(r.untwinned_above, 0);  // at the threshold is not above it
  analyses::count_contradicted(data, {0.5f, 0.1f, 0.31f, 0.05f}, 0.3f, r);
  EXPECT_EQ(r.untwinned_above, 1);
}

// Flipping 15% of the states contaminates the data, so the recommended row should lie below 100
// and find sigma 1 closer to the truth than the ipct 100 row. The fourth argument of scan_ipct is
// the thread count.
TEST(IpctScan, RecommendsBelowOneHundredOnContaminatedDataAndTheSameAtAnyThreadCount) {
  analyses::SampleRecipe recipe;
  recipe.grains = 60;
  recipe.flipped_fraction = 0.15;
  recipe.noise_deg = 2.0;
  recipe.seed = 31;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(31));
  core::InversionSettings settings;
  settings.trials = 1500;
  settings.max_steps = 200;
  // 70 to 100 in steps of 10 gives four rows: 70, 80, 90 and 100.
  const analyses::IpctRange range{70, 100, 10};
  const analyses::IpctScanResult one = analyses::scan_ipct(s.data, settings, range, 1);
  ASSERT_EQ(one.rows.size(), 4u);
  EXPECT_LT(one.recommended_ipct(), 100);
  const auto error = [&](const analyses::ScanRow& r) {
    return analyses::axial_angle_deg(core::principal_axes(r.optimized.tensor)[0], s.truth_axes[0]);
  };
  EXPECT_LT(error(one.rows[one.recommended]), error(one.rows.back()));
  const analyses::IpctScanResult two = analyses::scan_ipct(s.data, settings, range, 2);
  EXPECT_EQ(two.recommended, one.recommended);
  for (std::size_t k = 0; k < one.rows.size(); ++k) EXPECT_EQ(two.rows[k].optimized.tensor, one.rows[k].optimized.tensor);
  // A reversed range makes scan_ipct throw instead of returning an empty scan.
  EXPECT_THROW(analyses::scan_ipct(s.data, settings, analyses::IpctRange{90, 80, 5}, 1), core::InvalidInput);
}

// Each row is the best of its restarts: never worse than the single search, restart 0
// being that search, and the same rows at any thread count.
TEST(IpctScan, EachRowTheBestOfItsRestarts) {
  analyses::SampleRecipe recipe;
  recipe.grains = 40;
  recipe.flipped_fraction = 0.15;
  recipe.noise_deg = 2.0;
  recipe.seed = 5;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(5));
  core::InversionSettings settings;
  settings.trials = 300;
  settings.max_steps = 100;
  const analyses::IpctRange range{80, 100, 10};
  // The last argument is the number of restarts; a count of 0 must throw.
  const analyses::IpctScanResult one = analyses::scan_ipct(s.data, settings, range, 1, nullptr, 1);
  const analyses::IpctScanResult four = analyses::scan_ipct(s.data, settings, range, 1, nullptr, 4);
  const analyses::IpctScanResult four_threads = analyses::scan_ipct(s.data, settings, range, 2, nullptr, 4);
  EXPECT_EQ(four.restarts, 4);
  bool some_better = false;
  for (std::size_t k = 0; k < one.rows.size(); ++k) {
    // Restart 0 is the single search, so the best of four can tie it but never exceed its misfit.
    EXPECT_LE(four.rows[k].optimized.misfit, one.rows[k].optimized.misfit) << k;
    some_better = some_better || four.rows[k].optimized.misfit < one.rows[k].optimized.misfit;
    EXPECT_EQ(four_threads.rows[k].optimized.tensor, four.rows[k].optimized.tensor) << k;
  }
  EXPECT_TRUE(some_better) << "a search this short should be beaten by one of four";
  EXPECT_THROW(analyses::scan_ipct(s.data, settings, range, 1, nullptr, 0), core::InvalidInput);
}

}  // namespace
