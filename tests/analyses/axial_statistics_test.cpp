// Angles between axes are taken between lines; quantiles interpolate between sorted values.
#include <gtest/gtest.h>

#include <cmath>

#include "analyses/axial_statistics.h"

namespace {

using namespace tavrin;

TEST(AxialStatistics, AngleBetweenLines) {
  struct Case {
    core::Vector3 a, b;
    double deg;
  } cases[] = {
      {{0, 0, -1}, {0, 0, -1}, 0.0},  {{0, 0, -1}, {0, 0, 1}, 0.0},   // opposite senses: the same line
      {{1, 0, 0}, {0, 1, 0}, 90.0},   {{1, 0, 0}, {-0.5f, 0.8660254f, 0}, 60.0},
      {{1, 0, 0}, {2, 0, 0}, 0.0},    // lengths do not matter; the cosine never passes 1
  };
  for (const Case& c : cases) EXPECT_NEAR(analyses::axial_angle_deg(c.a, c.b), c.deg, 1e-4);
}

TEST(AxialStatistics, QuantileInterpolates) {
  EXPECT_DOUBLE_EQ(analyses::quantile({3, 1, 2, 4}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(analyses::quantile({3, 1, 2, 4}, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(analyses::quantile({3, 1, 2, 4}, 1.0), 4.0);
  EXPECT_DOUBLE_EQ(analyses::quantile({10, 0}, 0.95), 9.5);
  EXPECT_DOUBLE_EQ(analyses::quantile({7}, 0.68), 7.0);
  EXPECT_TRUE(std::isnan(analyses::quantile({}, 0.5)));
}

}  // namespace
