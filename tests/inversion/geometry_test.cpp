// Cross product, group rotation and Euler matrix.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "inversion/geometry.h"
#include "inversion/run_state.h"

namespace tavrin::inversion {
namespace {

// Pi is taken to five decimals, so 90 * kDeg falls about 1.3e-6 short of a right angle, well
// inside the 1e-5 tolerances below.
constexpr float kDeg = 3.14159f / 180.0f;

TEST(Geometry, CrossProductOfTheAxes) {
  float c1, c2, c3;
  VEECT(1, 0, 0, 0, 1, 0, c1, c2, c3);
  // Integer components give exact products, so exact equality holds here.
  EXPECT_EQ((std::array<float, 3>{c1, c2, c3}), (std::array<float, 3>{0, 0, 1}));
  VEECT(0, 0, 1, 1, 0, 0, c1, c2, c3);
  EXPECT_EQ((std::array<float, 3>{c1, c2, c3}), (std::array<float, 3>{0, 1, 0}));
  VEECT(1, 2, 3, 4, 5, 6, c1, c2, c3);
  // (1,2,3) x (4,5,6) = (2*6 - 3*15/5... worked: 12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3).
  EXPECT_EQ((std::array<float, 3>{c1, c2, c3}), (std::array<float, 3>{-3, 6, -3}));
}

TEST(Geometry, RotationOfTheEastUnitVector) {
  struct Case {
    float a, b, c;
    std::array<float, 3> want;
  };
  const Case cases[] = {
      {90 * kDeg, 0, 0, {0, 1, 0}},  // about z by a
      {0, 90 * kDeg, 0, {0, 0, 1}},  // in the x-z plane by b
      {0, 0, 90 * kDeg, {0, 1, 0}},  // about z by c
      {0, 0, 0, {1, 0, 0}},
  };
  for (const auto& t : cases) {
    float x = 1, y = 0, z = 0;
    // ROTAT turns the vector in place, so x, y and z are reset for each case.
    ROTAT(x, y, z, t.a, t.b, t.c);
    EXPECT_NEAR(x, t.want[0], 1e-5f);
    EXPECT_NEAR(y, t.want[1], 1e-5f);
    EXPECT_NEAR(z, t.want[2], 1e-5f);
  }
}

TEST(Geometry, EulerMatrixColumnByColumn) {
  std::istringstream in;
  std::ostringstream out, err;
  records::Units units(in, out, err);
  static RunState s(units);
  struct Case {
    float a, b, c;
    std::array<float, 9> want;
  };
  const Case cases[] = {
      {0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {0, 90 * kDeg, 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
      {90 * kDeg, 0, 0, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
  };
  for (const auto& t : cases) {
    CHAX(s, t.a, t.b, t.c);
    // rmat is read from index 1 and holds nine values; the third case's first column (0, -1, 0) is
    // the image of the x axis.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.cha.rmat[k + 1], t.want[k], 1e-5f) << "rmat(" << k + 1 << ")";
  }
}

}  // namespace
}  // namespace tavrin::inversion
