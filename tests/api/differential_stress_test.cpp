#include "api/differential_stress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "small_record.h"

namespace tavrin::api {
namespace {

using outputs::testing::small_record;

struct Case {
  const char* name;
  float threshold;
  double crss;
  std::optional<double> mpa;
  const char* warning;
};

// sigma 1 - sigma 3 = CRSS / tau_c; a threshold that is not above 0 (the walk never met
// enough twinned planes, or the tensor counts planes sheared against the twinning sense)
// gives no estimate, whatever its sign of zero, and never a negative or infinite stress.
const Case kCases[] = {
    {"published CRSS", 0.125f, 10, 80, ""},
    {"coarse grains", 0.3f, 7.5, 7.5 / 0.3f, ""},
    {"zero threshold", 0.0f, 10, std::nullopt,
     "The threshold is '0', not above 0, so the CRSS gives no differential stress"},
    {"negative zero", -0.0f, 10, std::nullopt,
     "The threshold is '-0', not above 0, so the CRSS gives no differential stress"},
    {"negative threshold", -0.0125f, 10, std::nullopt,
     "The threshold is '-0.0125', not above 0, so the CRSS gives no differential stress"},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), 10, std::nullopt,
     "The threshold is 'nan', not above 0, so the CRSS gives no differential stress"},
};

TEST(DifferentialStress, CrssOverThreshold) {
  for (const Case& c : kCases) {
    Result r = small_record();
    r.optimized.threshold = c.threshold;
    r.crss_mpa = c.crss;
    const auto d = differential_stress(r);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->crss_mpa, c.crss) << c.name;
    EXPECT_EQ(d->mpa, c.mpa) << c.name;
    EXPECT_EQ(d->warning, c.warning) << c.name;
    EXPECT_FALSE(d->interval_68) << c.name;
    EXPECT_FALSE(d->interval_95) << c.name;
  }
}

TEST(DifferentialStress, NothingWithoutCrss) { EXPECT_FALSE(differential_stress(small_record())); }

// The bootstrap's threshold interval [lo, hi] maps to CRSS / hi .. CRSS / lo: the ends swap,
// and an interval that reaches 0 has no upper bound.
TEST(DifferentialStress, IntervalFromTheBootstrap) {
  struct IntervalCase {
    const char* name;
    Interval threshold;
    std::optional<Interval> mpa;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const IntervalCase cases[] = {
      {"positive", {0.1, 0.2}, Interval{50, 100}},
      {"reaches zero", {0.0, 0.2}, Interval{50, inf}},
      {"crosses zero", {-0.05, 0.25}, Interval{40, inf}},
      {"not above zero", {-0.1, 0.0}, std::nullopt},
  };
  for (const IntervalCase& c : cases) {
    Result r = small_record();
    r.crss_mpa = 10;
    r.uncertainty = Uncertainty{};
    // The 68% and the 95% intervals of tau_c map alike.
    r.uncertainty->threshold_68 = c.threshold;
    r.uncertainty->threshold_95 = c.threshold;
    const auto d = differential_stress(r);
    ASSERT_TRUE(d) << c.name;
    for (const std::optional<Interval>& got : {d->interval_68, d->interval_95}) {
      ASSERT_EQ(got.has_value(), c.mpa.has_value()) << c.name;
      if (c.mpa) {
        EXPECT_DOUBLE_EQ(got->low, c.mpa->low) << c.name;
        EXPECT_DOUBLE_EQ(got->high, c.mpa->high) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::api
