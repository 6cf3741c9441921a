// The twin planes of a set of rows as the inversion sees them: identifier, twin state,
// and the unit pole and glide direction in the common frame, in double precision.
//
// Frame: x east, y north, z up. Each row's c axis and pole are turned by its group's
// rotation, if any. The glide direction is the c axis with its component along the
// pole removed, normalised: it lies in the twin plane, and the c axis is taken on the
// end at an acute angle to the pole (the DATA file's data loop builds them so).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tables/directions.h"
#include "tables/twin_rows.h"

namespace tavrin::tables {

struct TwinPlane {
  // grain + 100 x group + 300 x (the plane's rank in its grain, from 0): the identifier
  // the DATA file written from the same rows gives the plane. Two planes may share one
  // (grain 101 of group 0 and grain 1 of group 1); data_file warns of it.
  std::int32_t identifier = 0;
  bool twinned = false;
  Vec3 c_axis{};  // unit, common frame, at an acute angle to the pole
  Vec3 pole{};    // unit, common frame, the end the row's plunge names (before the turn)
  Vec3 glide{};   // unit, in the plane
  double c_pole_angle_deg = 0.0;  // 0 to 90; about 26 for a calcite e plane
  int line = 0;                   // the row's line
};

// The planes of rows that check_rows accepts, in data_order. Throws
// std::invalid_argument when a pole lies along its c axis.
std::vector<TwinPlane> twin_planes(std::span<const TwinRow> rows);

}  // namespace tavrin::tables
