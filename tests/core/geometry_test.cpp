// Cross product, group rotation and Euler matrix.
#include "core/geometry.h"

#include <gtest/gtest.h>

#include <array>

namespace tavrin::core {
namespace {

constexpr float kDeg = 3.14159f / 180.0f;

TEST(Geometry, CrossProductOfTheAxes) {
  EXPECT_EQ(cross({1, 0, 0}, {0, 1, 0}), (Vector3{0, 0, 1}));
  EXPECT_EQ(cross({0, 0, 1}, {1, 0, 0}), (Vector3{0, 1, 0}));
  EXPECT_EQ(cross({1, 2, 3}, {4, 5, 6}), (Vector3{-3, 6, -3}));
}

TEST(Geometry, RotationOfTheEastUnitVector) {
  struct Case {
    float a, b, c;
    Vector3 want;
  };
  const Case cases[] = {
      {90 * kDeg, 0, 0, {0, 1, 0}},  // about z by a
      {0, 90 * kDeg, 0, {0, 0, 1}},  // in the x-z plane by b
      {0, 0, 90 * kDeg, {0, 1, 0}},  // about z by c
      {0, 0, 0, {1, 0, 0}},
      // With b between them, a and c no longer commute, so a mix-up of the two shows:
      // east turned 30 degrees toward north, then its east part tipped up.
      {30 * kDeg, 90 * kDeg, 0, {0, 0.5f, 0.866025f}},
      // East tipped up to the vertical first, which no turn about z moves.
      {0, 90 * kDeg, 30 * kDeg, {0, 0, 1}},
      // North after the first turn, left by the tip, then turned to west.
      {90 * kDeg, 90 * kDeg, 90 * kDeg, {-1, 0, 0}},
  };
  for (const auto& t : cases) {
    float x = 1, y = 0, z = 0;
    turn_by_group(x, y, z, t.a, t.b, t.c);
    EXPECT_NEAR(x, t.want[0], 1e-5f);
    EXPECT_NEAR(y, t.want[1], 1e-5f);
    EXPECT_NEAR(z, t.want[2], 1e-5f);
  }
}

TEST(Geometry, EulerMatrixColumnByColumn) {
  struct Case {
    float a, b, c;
    RotationMatrix want;
  };
  const Case cases[] = {
      {0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {0, 90 * kDeg, 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
      {90 * kDeg, 0, 0, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      // a and c told apart: with b = 90 degrees, a = 90 puts the sigma 1 column on the
      // vertical, and c = 90 puts it south with the sigma 3 column east.
      {90 * kDeg, 90 * kDeg, 0, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
      {0, 90 * kDeg, 90 * kDeg, {0, -1, 0, 0, 0, -1, 1, 0, 0}},
  };
  for (const auto& t : cases) {
    const RotationMatrix m = euler_rotation(t.a, t.b, t.c);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], t.want[k], 1e-5f) << "m[" << k << "]";
  }
}

}  // namespace
}  // namespace tavrin::core
