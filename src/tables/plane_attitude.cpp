/*
 * Converts between a plane's dip direction and dip, its strike, and its pole's trend and plunge,
 * with each trend reduced to [0, 360).
 */
#include "tables/plane_attitude.h"

#include <cmath>

namespace tavrin::tables {

namespace {
constexpr double kQuarterTurnDeg = 90.0;
constexpr double kHalfTurnDeg = 180.0;
constexpr double kFullTurnDeg = 360.0;

// fmod keeps the sign of deg, so -30 stays -30 and then becomes 330. Adding 360 to a tiny negative
// can round to exactly 360, which the last step turns into 0.
double whole_turn_reduced(double deg) {
  double r = std::fmod(deg, kFullTurnDeg);
  if (r < 0.0) r += kFullTurnDeg;
  if (r >= kFullTurnDeg) r -= kFullTurnDeg;
  return r;
}
}  // namespace

TrendPlunge pole_of_attitude(const PlaneAttitude& plane) {
  return {whole_turn_reduced(plane.dip_direction_deg + kHalfTurnDeg), kQuarterTurnDeg - plane.dip_deg};
}

double dip_direction_of_strike(double strike_deg) { return whole_turn_reduced(strike_deg + kQuarterTurnDeg); }

PlaneAttitude attitude_of_pole(double trend_deg, double plunge_deg) {
  if (plunge_deg < 0.0) {
    trend_deg += kHalfTurnDeg;
    plunge_deg = -plunge_deg;
  }
  return {whole_turn_reduced(trend_deg + kHalfTurnDeg), kQuarterTurnDeg - plunge_deg};
}

}  // namespace tavrin::tables
