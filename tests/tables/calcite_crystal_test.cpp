// Calcite crystallography from EBSD orientations, checked against numbers worked out by
// hand from the cell (a = 4.990, c = 17.061 angstrom): the {01-18} poles lie
// atan(c / (4 sqrt 3 a)) = 26.2661 degrees from c, 120 degrees apart about it; the
// two crystal-frame conventions differ by a 30-degree turn about c.
#include <gtest/gtest.h>

#include <cmath>

#include "tables/calcite_crystal.h"

namespace tavrin::tables {
namespace {

constexpr double kPoleToC = 26.26613821264109;  // degrees, by hand from the cell
const double kS = 0.4425412902834325;           // sin 26.2661
const double kC = 0.8967481287375373;           // cos 26.2661
const double kHalfRoot3 = 0.8660254037844386;

void expect_vector(const Vec3& got, const Vec3& want, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " component " << i;
}

// Signed angle in degrees from a to b about the axis, both seen across it.
double angle_about(const Vec3& axis, const Vec3& a, const Vec3& b) {
  const Vec3 pa = minus(a, scaled(axis, dot(a, axis))), pb = minus(b, scaled(axis, dot(b, axis)));
  return std::atan2(dot(cross(pa, pb), axis), dot(pa, pb)) * 180.0 / 3.14159265358979323846;
}

TEST(CalciteCrystal, PolesOfTheThreeEPlanesAtZeroEulerAngles) {
  // With all angles 0 the crystal frame is the map frame. In x-a the poles lean from c
  // toward +Y (a2*), then 120 and 240 degrees on; in x-astar each is 30 degrees back.
  struct Case {
    CrystalFrame frame;
    Vec3 e1, e2, e3;
  } cases[] = {
      {CrystalFrame::XAlongA, {0, kS, kC}, {-kHalfRoot3 * kS, -0.5 * kS, kC}, {kHalfRoot3 * kS, -0.5 * kS, kC}},
      {CrystalFrame::XAlongAStar, {0.5 * kS, kHalfRoot3 * kS, kC}, {-kS, 0, kC}, {0.5 * kS, -kHalfRoot3 * kS, kC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(crystal_frame_name(c.frame)));
    const CalciteGrain g = calcite_grain({0, 0, 0}, c.frame);
    expect_vector(g.c_axis, {0, 0, 1}, "c axis");
    expect_vector(g.e_poles[0], c.e1, "e1");
    expect_vector(g.e_poles[1], c.e2, "e2");
    expect_vector(g.e_poles[2], c.e3, "e3");
  }
}

TEST(CalciteCrystal, PolesLie26Point3DegreesFromCAnd120DegreesApart) {
  const BungeAngles orientations[] = {{0, 0, 0}, {30, 90, 0}, {123.4, 56.7, 289.1}, {-45, 179.5, 12}, {200, 0.3, 77}};
  for (const CrystalFrame frame : {CrystalFrame::XAlongA, CrystalFrame::XAlongAStar}) {
    for (const BungeAngles& a : orientations) {
      SCOPED_TRACE(std::string(crystal_frame_name(frame)) + " " + std::to_string(a.phi1_deg));
      const CalciteGrain g = calcite_grain(a, frame);
      EXPECT_NEAR(length(g.c_axis), 1.0, 1e-12);
      for (int e = 0; e < 3; ++e) {
        EXPECT_NEAR(length(g.e_poles[e]), 1.0, 1e-12);
        EXPECT_NEAR(std::acos(dot(g.c_axis, g.e_poles[e])) * 180.0 / 3.14159265358979323846, kPoleToC, 1e-9);
        EXPECT_NEAR(angle_about(g.c_axis, g.e_poles[e], g.e_poles[(e + 1) % 3]), 120.0, 1e-9) << "e" << e + 1;
      }
    }
  }
}

TEST(CalciteCrystal, CAxisOfKnownOrientations) {
  // Bunge: turn phi1 about Z, then Phi about the new X: the crystal's c axis leans Phi
  // from map Z, across the turned X axis (cos phi1, sin phi1, 0).
  struct Case {
    BungeAngles a;
    Vec3 c;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{30, 90, 0}, {0.5, -kHalfRoot3, 0}},
      {{90, 90, 45}, {1, 0, 0}},
      {{0, 60, 70}, {0, -kHalfRoot3, 0.5}},
      {{180, 30, 0}, {0, 0.5, kHalfRoot3}},
  };
  for (const Case& c : cases) expect_vector(calcite_grain(c.a, CrystalFrame::XAlongA).c_axis, c.c, "c axis");
}

TEST(CalciteCrystal, TheTwoFramesDifferByExactlyThirtyDegreesAboutC) {
  // The same Euler angles read in x-astar turn every pole -30 degrees about c: the pole
  // that x-a puts at e1 lands between e1 and e3, on no pole of x-a.
  const BungeAngles orientations[] = {{0, 0, 0}, {17, 33, 251}, {300, 120, 5}, {90, 90, 90}};
  for (const BungeAngles& a : orientations) {
    const CalciteGrain xa = calcite_grain(a, CrystalFrame::XAlongA);
    const CalciteGrain xs = calcite_grain(a, CrystalFrame::XAlongAStar);
    expect_vector(xs.c_axis, xa.c_axis, "c axis");
    for (int e = 0; e < 3; ++e) {
      EXPECT_NEAR(angle_about(xa.c_axis, xa.e_poles[e], xs.e_poles[e]), -30.0, 1e-9) << "e" << e + 1;
      EXPECT_NEAR(dot(xa.c_axis, xs.e_poles[e]), kC, 1e-12);
      for (int f = 0; f < 3; ++f) EXPECT_LT(dot(xa.e_poles[f], xs.e_poles[e]), 0.999) << e << f;
    }
  }
}

}  // namespace
}  // namespace tavrin::tables
