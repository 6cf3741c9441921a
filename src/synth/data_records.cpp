// Notation: x east, y north, z up; readings in whole degrees. The group rotation angles
// are converted to radians exactly as the program converts them, (degrees * 3.14159) /
// 180 in single precision, so that its rotation undoes ours to the last bit it can.
#include "synth/data_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/elementary_functions.h"
#include "core/geometry.h"
#include "records/record_io.h"

namespace tavrin::synth {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

int whole_degrees(double deg) { return static_cast<int>(std::lround(deg)); }

float program_radians(int deg) { return static_cast<float>(deg) * 3.14159f / 180.0f; }

// Every number the tool writes fits its field (identifiers and turns below 1000,
// azimuths to 999), so no field is written as stars.
std::string measurement(int iaz, int inc, char side, int iaux, int iden, char kind) {
  records::Text t(classic::kMeasurementWidth);
  records::write(t, classic::kMeasurementRecord, std::int32_t{iaz}, std::int32_t{inc}, std::string(1, side),
                 std::int32_t{iaux}, std::int32_t{iden}, std::string(1, kind));
  return std::string(t.trimmed_right());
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
  records::Text t(classic::kRotationWidth);
  records::write(t, classic::kRotationRecord, std::int32_t{g.irot}, std::int32_t{g.ir1}, std::int32_t{g.ir2},
                 std::int32_t{g.ir3});
  return std::string(t.trimmed_right());
}

std::string c_axis_record(const Reading& r, int iden) { return measurement(r.iaz, r.inc, ' ', 0, iden, ' '); }

std::string twin_plane_record(const Reading& r, int iden, bool twinned) {
  return measurement(r.iaz, r.inc, ' ', 0, iden, twinned ? kTwinnedLetter : kUntwinnedLetter);
}

std::string separator_record() { return measurement(classic::kSeparatorAzimuth, 0, ' ', 0, 0, ' '); }

std::string end_record() { return measurement(classic::kEndAzimuth, 0, ' ', 0, 0, ' '); }

}  // namespace tavrin::synth
