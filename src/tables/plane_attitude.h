// A twin plane by its attitude, as a field geologist writes it down, and its pole.
//
// Dip direction: the trend, degrees clockwise from north, of the line of steepest
// descent on the plane; dip: its plunge, 0 (horizontal) to 90 (vertical). Strike, by the
// right-hand rule: the trend 90 degrees anticlockwise of the dip direction, so that the
// plane dips to the right looking along the strike. The pole is the normal to the plane
// on its downward end, leaning away from the dip direction:
//   pole trend = dip direction + 180, pole plunge = 90 - dip
// (dip direction 120, dip 30: pole 300/60; strike 30, dip 30: the same plane).
#pragma once

#include "tables/directions.h"

namespace tavrin::tables {

struct PlaneAttitude {
  double dip_direction_deg = 0.0;  // 0 <= d < 360
  double dip_deg = 0.0;            // 0 to 90
};

// Trend (0 <= t < 360) and plunge (0 to 90) of the pole of a plane.
TrendPlunge pole_of_attitude(const PlaneAttitude& plane);

// The dip direction of a plane of the given strike (right-hand rule), 0 <= d < 360.
double dip_direction_of_strike(double strike_deg);

// The attitude of the plane whose pole is the line (trend, plunge); a plunge below 0
// names the upward end of the same line. A vertical plane (horizontal pole) dips toward
// the trend opposite the pole's end as given.
PlaneAttitude attitude_of_pole(double trend_deg, double plunge_deg);

}  // namespace tavrin::tables
