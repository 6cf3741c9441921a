/*
 * Reads the traces table and matches trace azimuths to the traces of e planes. parse_traces finds
 * the columns and takes each row's grain, either by number or by x and y, along with its azimuth.
 * It collects every bad row as a diagnostic and throws them all together once the rows are read.
 * plane_trace gives a pole's trace azimuth and dip on the section. matching_plane compares a trace
 * azimuth with three such traces, as lines taken modulo 180.
 */
#include "maps/twin_traces.h"

#include <cmath>

#include "core/elementary_functions.h"
#include "tables/delimited_text.h"
#include "tables/field_values.h"
#include "tables/header_columns.h"
#include "tables/text_files.h"

namespace tavrin::maps {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

enum Column { kGrain, kX, kY, kAzimuth };
const std::vector<tables::ColumnSpec> kSpecs = {
    {"grain", {}, false}, {"x", {}, false}, {"y", {}, false}, {"azimuth", {"trace_azimuth"}, true}};

// The difference of two line azimuths, 0 to 90 degrees.
double line_difference(double a, double b) {
  // Azimuths of 170 and 10 differ by 160, which folds to 20 degrees between the two lines.
  double d = std::fmod(std::fabs(a - b), 180.0);
  return d > 90.0 ? 180.0 - d : d;
}

}  // namespace

TracesRead parse_traces(const std::string& file, std::string_view text) {
  tables::DelimitedText d = tables::split_delimited(file, text, std::nullopt);
  tables::HeaderColumns columns = tables::find_columns(file, d.header, kSpecs);
  const std::vector<int>& at = columns.index;
  // A grain column takes precedence; x and y are read only when there is none.
  const bool by_grain = at[kGrain] >= 0;
  if (!by_grain && (at[kX] < 0 || at[kY] < 0)) {
    throw tables::InputError({{file, d.header.line, 1,
                               "Expected a column 'grain', or columns 'x' and 'y', naming each trace's grain"}});
  }
  TracesRead out;
  out.file = file;
  out.warnings = std::move(columns.warnings);
  std::vector<tables::Diagnostic> errors = std::move(d.errors);
  for (const tables::Row& row : d.rows) {
    // A row of the wrong width is recorded and skipped before any field is indexed.
    if (auto w = tables::width_problem(file, row, d.header.fields.size())) {
      errors.push_back(*w);
      continue;
    }
    // The lambda records the error itself and returns nullopt, so a caller only needs to skip the
    // row.
    auto number = [&](int c) -> std::optional<double> {
      const tables::Field& f = row.fields[at[c]];
      const auto v = tables::decimal_value(f.text, d.separator);
      if (!v || !std::isfinite(*v)) {
        errors.push_back({file, row.line, f.column,
                          "Expected a number in " + tables::in_quotes(columns.headers[c]) + ", found " +
                              tables::in_quotes(f.text)});
        return std::nullopt;
      }
      return v;
    };
    ObservedTrace t;
    t.line = row.line;
    if (by_grain) {
      const tables::Field& f = row.fields[at[kGrain]];
      t.grain_column = f.column;
      const auto id = tables::whole_value(f.text);
      // Grain numbers start at 1, so 0 and negative numbers are refused.
      if (!id || *id < 1) {
        errors.push_back({file, row.line, f.column,
                          "Expected a grain number from 1 in " + tables::in_quotes(columns.headers[kGrain]) +
                              ", found " + tables::in_quotes(f.text)});
        continue;
      }
      t.grain = *id;
    } else {
      t.grain_column = row.fields[at[kX]].column;
      t.x = number(kX);
      // Both coordinates are parsed before the check, so a row with x and y both bad reports two
      // errors.
      t.y = number(kY);
      if (!t.x || !t.y) continue;
    }
    const auto az = number(kAzimuth);
    if (!az) continue;
    t.azimuth_deg = *az;
    out.traces.push_back(t);
  }
  // A single bad row throws away every trace; all the errors are thrown together.
  if (!errors.empty()) throw tables::InputError(std::move(errors));
  return out;
}

TracesRead read_traces(const std::string& path) { return parse_traces(path, tables::read_text_file(path)); }

PlaneTrace plane_trace(const tables::Vec3& pole) {
  // atan2 gives -180 to 180. Adding 360 and folding modulo 180 gives 0 to 180, so -30 becomes 150.
  double az = core::elementary::atan2(pole[0], -pole[1]) / kDegree;
  az = std::fmod(az + 360.0, 180.0);
  // The dip is acos |pole_z|: a pole along Z gives 0, a plane parallel to the section. Rounding
  // past 1 is clamped.
  const double z = std::fabs(pole[2]) > 1.0 ? 1.0 : std::fabs(pole[2]);
  return {az, core::elementary::acos(z) / kDegree};
}

int matching_plane(double azimuth_deg, const std::array<PlaneTrace, 3>& planes, const TraceOptions& options) {
  int found = -1, within = 0;
  double best = 180.0;
  for (int e = 0; e < 3; ++e) {
    // Planes dipping under the least trace dip are never candidates, even when their azimuth fits.
    if (planes[e].dip_deg < options.min_trace_dip_deg) continue;
    const double d = line_difference(azimuth_deg, planes[e].azimuth_deg);
    if (d <= options.trace_angle_deg) {
      ++within;
      if (d < best) {
        best = d;
        found = e;
      }
    }
  }
  // Two traces within the angle give -2 even when one is clearly nearer: differences of 2 and 4
  // under a 5-degree angle give -2.
  return within > 1 ? -2 : found;
}

}  // namespace tavrin::maps
