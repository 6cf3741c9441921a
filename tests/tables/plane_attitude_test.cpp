// A plane's attitude and its pole, against numbers worked out by hand: the pole is the
// plane's normal on its downward end, opposite the dip direction, at 90 - dip; the
// strike lies 90 degrees anticlockwise of the dip direction (right-hand rule).
#include <gtest/gtest.h>

#include "tables/plane_attitude.h"

namespace tavrin::tables {
namespace {

TEST(PlaneAttitude, PoleOfDipDirectionAndDip) {
  struct Case {
    double dip_direction, dip, pole_trend, pole_plunge;
  } cases[] = {
      {120, 30, 300, 60},     // the documented row
      {200, 45, 20, 45},      //
      {0, 0, 180, 90},        // a horizontal plane: a vertical pole
      {270, 90, 90, 0},       // a vertical plane striking north-south: a horizontal pole
      {359.5, 10, 179.5, 80}, //
      {180, 89.9, 0, 0.1},    // the pole's trend wraps to 0, not 360
      {360, 30, 180, 60},     // 360 is north
  };
  for (const Case& c : cases) {
    const TrendPlunge p = pole_of_attitude({c.dip_direction, c.dip});
    EXPECT_NEAR(p.trend_deg, c.pole_trend, 1e-12) << c.dip_direction << "/" << c.dip;
    EXPECT_NEAR(p.plunge_deg, c.pole_plunge, 1e-12) << c.dip_direction << "/" << c.dip;
  }
}

TEST(PlaneAttitude, StrikeByTheRightHandRule) {
  const std::pair<double, double> cases[] = {{30, 120}, {0, 90}, {270, 0}, {350, 80}, {360, 90}, {89.5, 179.5}};
  for (const auto& [strike, dip_direction] : cases) {
    EXPECT_NEAR(dip_direction_of_strike(strike), dip_direction, 1e-12) << strike;
  }
  // Strike 30, dip 30 is the plane of dip direction 120, dip 30: pole 300/60.
  const TrendPlunge p = pole_of_attitude({dip_direction_of_strike(30), 30});
  EXPECT_NEAR(p.trend_deg, 300, 1e-12);
  EXPECT_NEAR(p.plunge_deg, 60, 1e-12);
}

TEST(PlaneAttitude, AttitudeOfAPole) {
  struct Case {
    double trend, plunge, dip_direction, dip;
  } cases[] = {
      {300, 60, 120, 30},
      {225, 30, 45, 60},
      {45, -30, 45, 60},  // the upward end of the same line
      {0, 90, 180, 0},    // vertical pole: horizontal plane
      {90, 0, 270, 90},
  };
  for (const Case& c : cases) {
    const PlaneAttitude a = attitude_of_pole(c.trend, c.plunge);
    EXPECT_NEAR(a.dip_direction_deg, c.dip_direction, 1e-12) << c.trend << "/" << c.plunge;
    EXPECT_NEAR(a.dip_deg, c.dip, 1e-12) << c.trend << "/" << c.plunge;
  }
}

}  // namespace
}  // namespace tavrin::tables
