// Lines and unit vectors of the tables, in double precision: a trend and plunge turned
// into a vector and back, the angle between two lines, and the three turns of a DATA
// rotation record.
//
// Frame: x east, y north, z up. A trend is in degrees clockwise from north, a plunge in
// degrees positive downward; a line has no sense, so (t, p) and (t + 180, -p) are the
// same line. Conversions from degrees are exact at multiples of 90 degrees.
#pragma once

#include "core/double_vectors.h"

namespace tavrin::tables {

// The algebra of vectors in double precision (core/double_vectors.h).
using Vec3 = core::Vec3d;
using core::cross;
using core::dot;
using core::length;
using core::minus;
using core::normalized;
using core::scaled;

// Sine and cosine of an angle in degrees, reduced to the first octant first so that
// 0, 90, 180 and 270 give exact zeros and ones.
struct SinCos {
  double sin = 0.0;
  double cos = 1.0;
};
SinCos sincos_deg(double deg);

// Unit vector of the line of trend t and plunge p, on the end the plunge names (down
// for p > 0): (sin t cos p, cos t cos p, -sin p).
Vec3 line_vector(double trend_deg, double plunge_deg);

// Trend (0 <= t < 360) and plunge (0 <= p <= 90) of a line, read on its downward end.
// A vertical line has no trend of its own: it is given as 0. A horizontal line is read
// on the end whose trend is below 180.
struct TrendPlunge {
  double trend_deg = 0.0;
  double plunge_deg = 0.0;
};
TrendPlunge trend_plunge(const Vec3& line);

// Trend (0 <= t < 360) and plunge (-90 to 90) of the end v points to: negative when
// it points up. A vertical vector has trend 0.
TrendPlunge end_trend_plunge(const Vec3& v);

// Angle between two lines, 0 to 90 degrees: their senses do not matter.
double line_angle_deg(const Vec3& a, const Vec3& b);

// The three angles of a DATA rotation record, in degrees: a turn about the vertical
// (counterclockwise seen from above), a turn in the x-z plane (x toward z), and a turn
// about the vertical again. They bring a group's measurements into the common frame.
struct GroupRotation {
  double turn1_deg = 0.0;
  double turn2_deg = 0.0;
  double turn3_deg = 0.0;
  bool operator==(const GroupRotation&) const = default;
};

// v turned by the three turns of r, in that order, as the program turns a group.
Vec3 turned(const Vec3& v, const GroupRotation& r);

}  // namespace tavrin::tables
