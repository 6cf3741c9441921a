// Notation: (x, y, z) = (east, north, up); readings in whole degrees. The program works
// these in single precision with a five-digit pi; here they are worked in double, as
// the directions the readings stand for.
#include "tables/data_records.h"

#include "records/record_io.h"

namespace tavrin::tables {

namespace {
// Universal-stage readings past this count backwards (see c_axis_of).
constexpr std::int32_t kStageFold = 270;
}  // namespace

std::string measurement_line(const MeasurementRecord& m) {
  records::Text t(classic::kMeasurementWidth);
  const std::string side(1, m.side), kind(1, m.kind);
  records::write(t, kMeasurementRecord, m.iaz, m.inc, side, m.iaux, m.iden, kind);
  return std::string(t.trimmed_right());
}

std::string rotation_line(std::int32_t irot, std::int32_t ir1, std::int32_t ir2, std::int32_t ir3) {
  records::Text t(classic::kRotationWidth);
  records::write(t, kRotationRecord, irot, ir1, ir2, ir3);
  return std::string(t.trimmed_right());
}

Vec3 c_axis_of(const MeasurementRecord& m) {
  if (m.side == ' ') return line_vector(m.iaz, m.inc);
  // The inner tilt, folded so that readings from 270 on count backwards; the side
  // letter gives the sense of the outer tilt; the first reading turns the result
  // about the vertical (counterclockwise seen from above).
  const std::int32_t folded = m.iaux - 360 * (m.iaux / kStageFold) + 90;
  const SinCos B = sincos_deg(folded);
  const SinCos P = sincos_deg((m.side == kOtherSideLetter ? 1 : -1) * m.inc);
  const Vec3 u = {P.sin * B.sin, B.cos, P.cos * B.sin};
  const SinCos A = sincos_deg(m.iaz);
  return {A.cos * u[0] - A.sin * u[1], A.sin * u[0] + A.cos * u[1], u[2]};
}

Vec3 pole_of(const MeasurementRecord& m) {
  const SinCos A = sincos_deg(m.iaz);
  const SinCos E = sincos_deg(m.side == kOtherSideLetter ? 180 - m.inc : m.inc);
  return {E.cos * A.cos, E.cos * A.sin, E.sin};
}

}  // namespace tavrin::tables
