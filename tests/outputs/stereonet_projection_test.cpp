#include "outputs/stereonet_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tavrin::outputs {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Back from the net to the lower-hemisphere unit vector: the inverse of r = sqrt(1 + z).
std::array<double, 3> unprojected(NetPoint p) {
  const double r2 = p.x * p.x + p.y * p.y;
  const double z = r2 - 1;
  const double h = std::sqrt(std::max(0.0, 1 - z * z));
  const double r = std::sqrt(r2);
  return r == 0 ? std::array<double, 3>{0, 0, -1} : std::array<double, 3>{h * p.x / r, h * p.y / r, z};
}

// Angle between lines, degrees.
double apart(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::acos(std::min(1.0, std::abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]))) / kDegree;
}

struct Place {
  const char* name;
  Direction line;
  NetPoint expected;
};

// Where a line lands: the centre, the primitive, and halfway in plunge at sqrt(2) sin 22.5.
TEST(StereonetProjection, Places) {
  const double half = std::sqrt(2.0) * std::sin(22.5 * kDegree);
  const Place places[] = {
      {"vertical", {123, 90}, {0, 0}},
      {"horizontal north", {0, 0}, {0, 1}},
      {"horizontal east", {90, 0}, {1, 0}},
      {"horizontal at 360", {360, 0}, {0, 1}},
      {"south-west at 45", {225, 45}, {-half * std::sqrt(0.5), -half * std::sqrt(0.5)}},
  };
  for (const Place& p : places) {
    const NetPoint at = project(p.line);
    EXPECT_NEAR(at.x, p.expected.x, 1e-12) << p.name;
    EXPECT_NEAR(at.y, p.expected.y, 1e-12) << p.name;
  }
  // An upward vector lands where its lower end does.
  const NetPoint up = project_vector({-0.3, 0.4, std::sqrt(0.75)});
  const NetPoint down = project_vector({0.3, -0.4, -std::sqrt(0.75)});
  EXPECT_NEAR(up.x, down.x, 1e-12);
  EXPECT_NEAR(up.y, down.y, 1e-12);
}

// Every point of a cone's small circle is at the half-angle from its axis; a cone that
// crosses the horizontal continues on the far side of the net, each piece ending on the
// primitive, and one that does not is one closed piece.
TEST(StereonetProjection, SmallCircles) {
  struct Cone {
    const char* name;
    Direction axis;
    double half_angle;
    std::size_t pieces;
  };
  const Cone cones[] = {
      {"steep axis", {40, 70}, 15, 1},
      {"vertical axis", {0, 90}, 30, 1},
      {"axis near the primitive", {300, 5}, 20, 2},
      {"horizontal axis", {10, 0}, 12, 2},
  };
  for (const Cone& c : cones) {
    const auto pieces = small_circle(c.axis, c.half_angle);
    ASSERT_EQ(pieces.size(), c.pieces) << c.name;
    const auto axis = direction_vector(c.axis);
    for (const auto& piece : pieces) {
      for (const NetPoint& p : piece) EXPECT_NEAR(apart(unprojected(p), axis), c.half_angle, 1e-6) << c.name;
      if (c.pieces == 1) {
        EXPECT_NEAR(piece.front().x, piece.back().x, 1e-12) << c.name << ": closed";
        EXPECT_NEAR(piece.front().y, piece.back().y, 1e-12) << c.name << ": closed";
      } else {
        EXPECT_NEAR(std::hypot(piece.front().x, piece.front().y), 1, 1e-12) << c.name << ": starts on the primitive";
        EXPECT_NEAR(std::hypot(piece.back().x, piece.back().y), 1, 1e-12) << c.name << ": ends on the primitive";
      }
      // Neighbouring points stay close: no chord across the net.
      for (std::size_t i = 1; i < piece.size(); ++i) {
        EXPECT_LT(std::hypot(piece[i].x - piece[i - 1].x, piece[i].y - piece[i - 1].y), 0.05) << c.name << " at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::outputs
