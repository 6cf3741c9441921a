/*
 * Turns twin rows into the text of a DATA file. Rows are taken in data_order's order, checked
 * against the fixed columns, then written group by group: a rotation record, a c-axis record
 * whenever the grain changes, and one twin-plane record per row, with a separator between groups
 * and the end record last. Each rounded record is read back with c_axis_of or pole_of and compared
 * with the row's exact direction in the common frame, so the largest rounding shift can be named.
 * The title lines are built after the body, because the counts and that shift are known only then.
 */
#include "tables/data_writer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "classic/classic_files.h"
#include "tables/data_records.h"
#include "tables/table_checks.h"
#include "tables/twin_planes.h"

namespace tavrin::tables {

namespace {

constexpr double kFullTurnDeg = 360.0;
constexpr double kPoleAzimuthOffsetDeg = 270.0;  // pole azimuth from east of the upward end = 270 - trend

std::int32_t whole(double deg) { return static_cast<std::int32_t>(std::lround(deg)); }

// Folds the angle into [0, 360) before rounding, and takes the remainder again because rounding
// can reach 360: -0.4 becomes 359.6, rounds to 360 and is written 0.
std::int32_t whole_azimuth(double deg) {
  double a = std::fmod(deg, kFullTurnDeg);
  if (a < 0.0) a += kFullTurnDeg;
  return whole(a) % 360;
}

// A direction on its end that does not point up: the one the records read.
TrendPlunge not_upward(double trend_deg, double plunge_deg) {
  // A negative plunge moves to the other end, trend + 180 with the plunge made positive; the trend
  // may then pass 360, which whole_azimuth folds back.
  if (plunge_deg < 0.0) return {trend_deg + 180.0, -plunge_deg};
  return {trend_deg, plunge_deg};
}

// Blank side and kind letters, so the reader takes the record as a plain trend and plunge.
MeasurementRecord c_axis_record(const TwinRow& r) {
  const TrendPlunge tp = not_upward(r.c_trend_deg, r.c_plunge_deg);
  MeasurementRecord m;
  m.iaz = whole_azimuth(tp.trend_deg);
  m.inc = whole(tp.plunge_deg);
  m.iden = r.grain;
  return m;
}

// The pole on its upward end: the azimuth of that end measured from east.
MeasurementRecord plane_record(const TwinRow& r) {
  const TrendPlunge tp = not_upward(r.pole_trend_deg, r.pole_plunge_deg);
  MeasurementRecord m;
  // Example: trend 30, plunge 40 gives iaz 240, inc 40; the upward end trends 210 from north,
  // which is 240 counterclockwise from east.
  m.iaz = whole_azimuth(kPoleAzimuthOffsetDeg - tp.trend_deg);
  m.inc = whole(tp.plunge_deg);
  m.iden = r.grain;
  m.kind = r.twinned ? kTwinnedLetter : kUntwinnedLetter;
  return m;
}

// Rounds each turn, so the shift check compares against the rotation the file will actually hold.
std::optional<GroupRotation> rounded(const std::optional<GroupRotation>& r) {
  if (!r) return std::nullopt;
  return GroupRotation{double(whole(r->turn1_deg)), double(whole(r->turn2_deg)), double(whole(r->turn3_deg))};
}

Vec3 in_common_frame(const Vec3& v, const std::optional<GroupRotation>& r) { return r ? turned(v, *r) : v; }

std::string title_counts(const DataFile& f) {
  return "GRAINS " + std::to_string(f.grains) + "  PLANES " + std::to_string(f.planes) + "  TWINNED " +
         std::to_string(f.twinned) + "  GROUPS " + std::to_string(f.groups);
}

std::string title_rounding(double deg) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "WHOLE DEGREES: ROUNDING MOVED A POLE OR C AXIS BY AT MOST %.2f DEG", deg);
  return buf;
}

}  // namespace

std::string title_line(std::string_view text) {
  std::size_t end = text.size();
  // If byte 80 is a UTF-8 continuation byte (10xxxxxx), the cut moves back to the byte where that
  // character starts, so no character is split.
  if (end > kDataTitleWidth) {
    end = kDataTitleWidth;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  }
  std::string line(text.substr(0, end));
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';  // one title, one line
  }
  return line;
}

DataFile data_file(std::span<const TwinRow> rows, std::string_view heading, std::string_view note) {
  DataFile f;
  // The loops below take the last row in this order as the last group and consume each group's
  // rows as one run, so they rely on the order keeping groups together in rising order.
  const std::vector<std::size_t> order = data_order(rows);

  for (std::size_t n = 0; n < order.size(); ++n) {
    const TwinRow& r = rows[order[n]];
    if (r.grain > kDataMaxGrain) {
      f.problems.push_back({order[n], RowPart::Grain,
                            "Expected a grain number from 1 to 999 for a DATA file, found '" + std::to_string(r.grain) +
                                "'"});
    }
    // Only the first row past the limit is reported, with the total count in its message.
    if (static_cast<int>(n) == classic::kMaxPlanes) {
      f.problems.push_back({order[n], RowPart::Row,
                            "Expected at most " + std::to_string(classic::kMaxPlanes) +
                                " twin planes for a DATA file, found " + std::to_string(rows.size())});
    }
  }
  if (!f.problems.empty()) return f;

  // The identifiers the program will build, to warn of two planes it cannot tell apart.
  f.warnings = repeated_identifiers(rows);

  std::string body;
  std::set<std::pair<std::int32_t, std::int32_t>> grains;
  // With no rows there is still one group, written as a zero rotation record followed by the end
  // record.
  const std::int32_t last_group = rows.empty() ? 0 : rows[order.back()].group;
  std::size_t n = 0;
  for (std::int32_t group = 0; group <= last_group; ++group) {
    // Every group up to the last, even one without rows, gets a rotation record, so group numbers
    // in the file match the rows.
    if (group > 0) body += measurement_line({kSeparatorAzimuth, 0, 0, 0}) + '\n';
    // The group's rotation comes from its first row alone.
    const std::optional<GroupRotation> rotation = n < order.size() && rows[order[n]].group == group
                                                      ? rounded(rows[order[n]].rotation)
                                                      : std::nullopt;
    body += rotation ? rotation_line(1, whole(rotation->turn1_deg), whole(rotation->turn2_deg),
                                     whole(rotation->turn3_deg))
                     : rotation_line(0, 0, 0, 0);
    body += '\n';
    // 0 matches no grain, as grains start at 1, so each group opens with a c-axis record. Grains
    // are counted per group, so one grain in two groups counts twice.
    std::int32_t grain_before = 0;
    for (; n < order.size() && rows[order[n]].group == group; ++n) {
      const TwinRow& r = rows[order[n]];
      const MeasurementRecord c = c_axis_record(r), p = plane_record(r);
      if (r.grain != grain_before) {
        body += measurement_line(c) + '\n';
        grain_before = r.grain;
        grains.insert({group, r.grain});
      }
      body += measurement_line(p) + '\n';
      ++f.planes;
      f.twinned += r.twinned ? 1 : 0;

      const Vec3 c_exact = in_common_frame(line_vector(r.c_trend_deg, r.c_plunge_deg), r.rotation);
      const Vec3 p_exact = in_common_frame(line_vector(r.pole_trend_deg, r.pole_plunge_deg), r.rotation);
      // The exact direction is turned by the row's unrounded rotation and the record's by the
      // rounded one, so the shift includes the error from rounding the turns.
      const double c_shift = line_angle_deg(c_exact, in_common_frame(c_axis_of(c), rotation));
      const double p_shift = line_angle_deg(p_exact, in_common_frame(pole_of(p), rotation));
      // The comparison is strict: on a tie the earlier row, and its c axis before its pole, keeps
      // the place.
      for (const bool of_pole : {false, true}) {
        const double shift = of_pole ? p_shift : c_shift;
        if (shift <= f.largest_shift_deg) continue;
        f.largest_shift_deg = shift;
        f.shift_row = order[n];
        f.shift_of_pole = of_pole;
      }
    }
  }
  body += measurement_line({kEndAzimuth, 0, 0, 0}) + '\n';
  f.grains = static_cast<int>(grains.size());
  f.groups = last_group + 1;

  // Title lines: heading, counts, rounding shift, note, then empty lines up to kDataTitleLines.
  f.text = title_line(heading) + '\n' + title_counts(f) + '\n' + title_rounding(f.largest_shift_deg) + '\n' +
           title_line(note) + '\n';
  for (int k = 4; k < kDataTitleLines; ++k) f.text += '\n';
  f.text += body;
  return f;
}

std::string parameters_template() {
  return "1 10000 90 12345 300 0 0     mode ntrial ipct iseed maxit noprt iverb\n"
         "0 0                          nsel nlist: every plane kept\n";
}

}  // namespace tavrin::tables
