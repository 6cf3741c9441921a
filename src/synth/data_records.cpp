// Notation: x east, y north, z up; readings in whole degrees. The group rotation angles
// are converted to radians exactly as the program converts them, (degrees * 3.14159) /
// 180 in single precision, so that its rotation undoes ours to the last bit it can.
#include "synth/data_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/elementary_functions.h"
#include "core/geometry.h"

namespace tavrin::synth {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

int whole_degrees(double deg) { return static_cast<int>(std::lround(deg)); }

float program_radians(int deg) { return static_cast<float>(deg) * 3.14159f / 180.0f; }

std::string trimmed(std::string s) {
  const auto last = s.find_last_not_of(' ');
  s.erase(last == std::string::npos ? 0 : last + 1);
  return s;
}

std::string measurement(int iaz, int inc, char side, int iaux, int iden, char kind) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "  %3d   %2d    %c  %3d  %3d    %c", iaz, inc, side, iaux, iden, kind);
  return trimmed(buf);
}

}  // namespace

Reading c_axis_reading(const Vec3& c_axis) {
  const AzimuthPlunge ap = azimuth_plunge(c_axis);
  Reading r{whole_degrees(ap.azimuth) % 360, whole_degrees(ap.plunge)};
  return r;
}

Reading pole_reading(const Vec3& pole) {
  const Vec3 up = pole[2] < 0.0 ? scaled(pole, -1.0) : pole;
  double az = core::elementary::atan2(up[1], up[0]) / kDeg;
  if (az < 0.0) az += 360.0;
  const double el = core::elementary::asin(std::min(up[2], 1.0)) / kDeg;
  return Reading{whole_degrees(az) % 360, whole_degrees(el)};
}

Vec3 into_group_frame(const Vec3& v, const GroupRotation& g) {
  if (g.irot == 0) return v;
  float x = static_cast<float>(v[0]), y = static_cast<float>(v[1]), z = static_cast<float>(v[2]);
  core::turn_by_group(x, y, z, -program_radians(g.ir3), -program_radians(g.ir2), -program_radians(g.ir1));
  return normalized(Vec3{x, y, z});
}

std::string rotation_record(const GroupRotation& g) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%1d    %4d %4d %4d", g.irot, g.ir1, g.ir2, g.ir3);
  return trimmed(buf);
}

std::string c_axis_record(const Reading& r, int iden) { return measurement(r.iaz, r.inc, ' ', 0, iden, ' '); }

std::string twin_plane_record(const Reading& r, int iden, bool twinned) {
  return measurement(r.iaz, r.inc, ' ', 0, iden, twinned ? kTwinnedLetter : kUntwinnedLetter);
}

std::string separator_record() { return measurement(400, 0, ' ', 0, 0, ' '); }

std::string end_record() { return measurement(999, 0, ' ', 0, 0, ' '); }

}  // namespace tavrin::synth
