// Turning the optimizer's direction set toward the progress made.
#include "core/direction_set.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin::core {
namespace {

// A set whose first two directions are turned in the plane of the first two
// parameters; the last two are the parameter axes.
DirectionSet turned_set() {
  DirectionSet v{};
  v[0] = {0.6f, 0.8f, 0.0f, 0.0f};
  v[1] = {-0.8f, 0.6f, 0.0f, 0.0f};
  v[2] = {0.0f, 0.0f, 1.0f, 0.0f};
  v[3] = {0.0f, 0.0f, 0.0f, 1.0f};
  return v;
}

TEST(DirectionSet, NewSetIsOrthonormalAndLeadsWithTheWholeMove) {
  DirectionSet v = turned_set();
  const DirectionVector progress{0.3f, 0.1f, -0.05f, 0.2f};
  const DirectionSet before = v;
  TurnLengths len;
  ASSERT_TRUE(turn_directions(progress, v, len));
  DirectionVector move{};
  for (int j = 0; j < kDirections; ++j)
    for (int i = 0; i < kDirections; ++i) move[i] += progress[j] * before[j][i];
  EXPECT_NEAR(len.alfa1, length(move), 1e-6f);
  EXPECT_NEAR(len.alfa3, std::sqrt(0.05f * 0.05f + 0.2f * 0.2f), 1e-6f);
  for (int i = 0; i < kDirections; ++i) EXPECT_NEAR(v[0][i], move[i] / len.alfa1, 1e-6f);
  for (int j = 0; j < kDirections; ++j) {
    for (int m = 0; m < kDirections; ++m) {
      float d = 0.0f;
      for (int i = 0; i < kDirections; ++i) d += v[j][i] * v[m][i];
      EXPECT_NEAR(d, j == m ? 1.0f : 0.0f, 1e-6f) << j << "," << m;
    }
  }
}

// A direction whose successful steps sum to exactly 0 leaves a progress vector of
// length 0: there is nothing to turn toward, and the set in force stays.
class DegenerateTurn : public ::testing::TestWithParam<DirectionVector> {};

TEST_P(DegenerateTurn, KeepsTheSetInForce) {
  DirectionSet v = turned_set();
  const DirectionSet before = v;
  TurnLengths len;
  EXPECT_FALSE(turn_directions(GetParam(), v, len));
  EXPECT_EQ(v, before);
}

INSTANTIATE_TEST_SUITE_P(DirectionSet, DegenerateTurn,
                         ::testing::Values(DirectionVector{0.3f, 0.1f, -0.05f, 0.0f},
                                           DirectionVector{3.0f, 4.0f, 0.0f, 0.0f},
                                           DirectionVector{0.0f, 0.0f, 0.0f, 0.0f}));

}  // namespace
}  // namespace tavrin::core
