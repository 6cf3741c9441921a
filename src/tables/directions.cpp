// Notation: t trend, p plunge, both in degrees; (x, y, z) = (east, north, up).
#include "tables/directions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"

namespace tavrin::tables {

namespace {
constexpr double kQuarterTurnDeg = 90.0;
constexpr double kHalfTurnDeg = 180.0;
constexpr double kFullTurnDeg = 360.0;
constexpr double kRadPerDeg = std::numbers::pi / kHalfTurnDeg;
}  // namespace

// The angle is brought to [-45, 45] degrees with the number of quarter turns taken off,
// so that the sine and cosine of a whole quarter turn come out exact.
SinCos sincos_deg(double deg) {
  int quarters = 0;
  double r = std::remquo(std::fmod(deg, kFullTurnDeg), kQuarterTurnDeg, &quarters);
  r *= kRadPerDeg;
  const double s = core::elementary::sin(r), c = core::elementary::cos(r);
  switch (static_cast<unsigned>(quarters) & 3U) {
    case 0U: return {s, c};
    case 1U: return {c, -s};
    case 2U: return {-s, -c};
    default: return {-c, s};
  }
}

Vec3 line_vector(double trend_deg, double plunge_deg) {
  const SinCos t = sincos_deg(trend_deg), p = sincos_deg(plunge_deg);
  return {t.sin * p.cos, t.cos * p.cos, -p.sin};
}

TrendPlunge trend_plunge(const Vec3& line) {
  const bool up = line[2] > 0.0 || (line[2] == 0.0 && (line[0] < 0.0 || (line[0] == 0.0 && line[1] < 0.0)));
  return end_trend_plunge(up ? scaled(line, -1.0) : line);
}

TrendPlunge end_trend_plunge(const Vec3& v) {
  const Vec3 u = normalized(v);
  const double horizontal = core::elementary::hypot(u[0], u[1]);
  TrendPlunge tp;
  tp.plunge_deg = core::elementary::atan2(-u[2], horizontal) / kRadPerDeg;
  if (horizontal == 0.0) return tp;
  tp.trend_deg = core::elementary::atan2(u[0], u[1]) / kRadPerDeg;
  if (tp.trend_deg < 0.0) tp.trend_deg += kFullTurnDeg;
  if (tp.trend_deg >= kFullTurnDeg) tp.trend_deg -= kFullTurnDeg;
  return tp;
}

double line_angle_deg(const Vec3& a, const Vec3& b) {
  // atan2 of the sine and cosine keeps small angles exact where acos would not.
  const double s = length(cross(a, b)), c = std::fabs(dot(a, b));
  return core::elementary::atan2(s, c) / kRadPerDeg;
}

Vec3 turned(const Vec3& v, const GroupRotation& r) {
  const SinCos a = sincos_deg(r.turn1_deg), b = sincos_deg(r.turn2_deg), c = sincos_deg(r.turn3_deg);
  const double t1 = a.cos * v[0] - a.sin * v[1];
  const double t2 = a.cos * v[1] + a.sin * v[0];
  const double t3 = b.cos * t1 - b.sin * v[2];
  const double z = b.sin * t1 + b.cos * v[2];
  return {c.cos * t3 - c.sin * t2, c.cos * t2 + c.sin * t3, z};
}

}  // namespace tavrin::tables
