// The samples of the public interface, read from tables, EBSD grains, the classic pair of
// files or planes in memory.
//
// A table's directions are decimal degrees, turned into unit vectors in double precision
// and kept as single-precision components, the precision of the misfit. Each plane's
// grain is the pair (group, grain) of its row, numbered from 1 as first met, so that a
// bootstrap over grains draws a grain with all its planes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "api/plane_rows.h"
#include "api/sample_access.h"
#include "api/settings_conversion.h"
#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "classic/data_check.h"
#include "classic/data_reading.h"
#include "classic/run_settings.h"
#include "records/record_io.h"
#include "tables/diagnostics.h"
#include "tables/ebsd_options.h"
#include "tables/ebsd_reader.h"
#include "tables/input_bounds.h"
#include "tables/table_columns.h"
#include "tables/table_reader.h"
#include "tables/text_files.h"
#include "tavrin/error.h"

namespace tavrin {

// Ties the public limit to the table readers' limit, so from_planes, which checks against
// tables::kMaxPlanes, and the public constant cannot disagree; a build where they differ fails to
// compile.
static_assert(Sample::kMaxPlanes == static_cast<int>(tables::kMaxPlanes));

namespace {

// Reports one diagnostic and how many others came with it: with three refused rows, the first
// row's message gains " (and 2 more)" and keeps that row's file, line and column.
Error error_of(const tables::Diagnostic& d, std::size_t more) {
  std::string message = d.message;
  if (more > 0) message += " (and " + std::to_string(more) + " more)";
  return Error(d.file, d.line, d.column, message);
}

// Record errors give a file and a line but no column, so the column is 0; the detail follows the
// message after a comma only when it has text.
Error error_of(const records::RecordError& e) {
  return Error(e.file(), e.line(), 0, e.detail().empty() ? e.message() : e.message() + ", " + e.detail());
}

// Whether v is a unit vector to within single-precision rounding.
bool unit(const std::array<float, 3>& v) {
  // Summed in double so the float components add no rounding of their own; the length must lie
  // within 1e-4 of 1, so (0.6, 0.8, 0) passes and (1, 1, 0), of length about 1.414, fails.
  const double n = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
  return std::fabs(n - 1.0) < 1e-4;
}

}  // namespace

// Moves each part into a new Sample; the map summary, which only map samples have, is set apart
// through set_map_summary.
Sample SampleAccess::make(std::vector<Plane> planes, std::string title, std::vector<InputFile> inputs,
                          std::optional<Settings> settings, std::vector<std::string> warnings) {
  Sample s;
  s.planes_ = std::move(planes);
  s.title_ = std::move(title);
  s.inputs_ = std::move(inputs);
  s.settings_ = std::move(settings);
  s.warnings_ = std::move(warnings);
  return s;
}

namespace {

// The columns a caller names, each a column of a table.
void check_table_columns(const std::vector<std::pair<std::string, std::string>>& columns) {
  // Only the names are checked, against the columns a table can be read with; the headers they map
  // to are left to the reader. A bad name throws before any file is opened.
  for (const auto& [name, header] : columns) {
    if (std::find(tables::kTableReadColumns.begin(), tables::kTableReadColumns.end(), name) ==
        tables::kTableReadColumns.end()) {
      throw Error("", 0, 0, "Column name '" + name + "' is not a column of a table (docs/data-format.md)");
    }
  }
}

// A sample of every plane of rows read, with the reading's warnings and the checks'.
template <typename Read>
Sample sample_of_rows(const std::string& path, std::vector<InputFile> inputs, Read read_rows) {
  try {
    const api::PlaneRows read = read_rows();
    const std::vector<bool> kept = api::kept_rows(read, nullptr);
    return SampleAccess::make(api::kept_planes(read, kept), api::sample_title(read), std::move(inputs), std::nullopt,
                              api::plane_warnings(read, kept));
  } catch (const tables::InputError& e) {
    throw error_of(e.errors().front(), e.errors().size() - 1);
  } catch (const tables::FileError& e) {
    throw Error(path, 0, 0, e.what());
  } catch (const std::invalid_argument& e) {
    throw Error(path, 0, 0, e.what());
  }
}

}  // namespace

Sample Sample::from_table(const std::string& path, const std::vector<std::pair<std::string, std::string>>& columns) {
  check_table_columns(columns);
  // The table is recorded as the sample's one input, with the role data.
  return sample_of_rows(path, {{"data", path}}, [&] { return api::read_table_rows(path, columns); });
}

Sample Sample::from_table_text(const std::string& name, const std::string& text,
                               const std::vector<std::pair<std::string, std::string>>& columns) {
  check_table_columns(columns);
  // Text held in memory has no file to record, so the sample lists no input; name only labels the
  // diagnostics.
  return sample_of_rows(name, {}, [&] { return api::parse_table_rows(name, text, columns); });
}

Sample Sample::from_ebsd(const std::string& path, CrystalFrame crystal, const MapAxes& map,
                         const std::vector<std::pair<std::string, std::string>>& columns) {
  // Axes are checked before the file is read: first that all four angles are finite, then their
  // geometry through map_axes_problem, which gets each axis as %g text such as "90/0" for its
  // messages.
  for (const double v : {map.x_trend, map.x_plunge, map.y_trend, map.y_plunge}) {
    if (!std::isfinite(v)) throw Error("", 0, 0, "A map axis needs finite trend and plunge");
  }
  const auto degrees = [](double trend, double plunge) {
    char text[128];
    std::snprintf(text, sizeof text, "%g/%g", trend, plunge);
    return std::string(text);
  };
  if (const auto problem = tables::map_axes_problem({map.x_trend, map.x_plunge}, {map.y_trend, map.y_plunge},
                                                    degrees(map.x_trend, map.x_plunge),
                                                    degrees(map.y_trend, map.y_plunge))) {
    throw Error("", 0, 0, *problem);
  }
  // Column names here are checked against the EBSD columns, a list apart from a table's.
  for (const auto& [name, header] : columns) {
    if (std::find(tables::kEbsdColumns.begin(), tables::kEbsdColumns.end(), name) == tables::kEbsdColumns.end()) {
      throw Error("", 0, 0, "Column name '" + name + "' is not a column of EBSD grains (docs/data-format.md)");
    }
  }
  return sample_of_rows(path, {{"data", path}}, [&] { return api::read_ebsd_rows(path, crystal, map, columns); });
}

// The same axis checks as from_ebsd, except that the axes' text comes from std::to_string, which
// writes six decimals, as in "90.000000/0.000000".
Sample Sample::from_ebsd_map(const std::string& path, const std::string& traces, const EbsdMapOptions& options) {
  const MapAxes& map = options.map;
  for (const double v : {map.x_trend, map.x_plunge, map.y_trend, map.y_plunge}) {
    if (!std::isfinite(v)) throw Error("", 0, 0, "A map axis needs finite trend and plunge");
  }
  if (const auto problem = tables::map_axes_problem({map.x_trend, map.x_plunge}, {map.y_trend, map.y_plunge},
                                                    std::to_string(map.x_trend) + "/" + std::to_string(map.x_plunge),
                                                    std::to_string(map.y_trend) + "/" + std::to_string(map.y_plunge))) {
    throw Error("", 0, 0, *problem);
  }
  // Each bound below is inclusive at both ends unless its text says over, which excludes the low
  // end; the first option out of its bounds throws.
  const auto check = [](bool ok, const char* what) {
    if (!ok) throw Error("", 0, 0, std::string("Expected ") + what + " in the EBSD map's options");
  };
  check(options.phase >= 0 && options.phase <= 255, "a phase from 0 (calcite by name) to 255");
  check(options.grain_angle > 0.0 && options.grain_angle <= 30.0, "a grain angle over 0 up to 30");
  check(options.min_pixels >= 1, "at least 1 as the least pixels");
  check(options.twin_angle > 0.0 && options.twin_angle <= 20.0, "a twin angle over 0 up to 20");
  check(options.trace_angle > 0.0 && options.trace_angle <= 30.0, "a trace angle over 0 up to 30");
  check(options.min_trace_dip >= 0.0 && options.min_trace_dip <= 90.0, "a least trace dip from 0 to 90");
  check(options.min_ci >= -1.0 && options.min_ci <= 1.0, "a least CI from -1 to 1");
  check(options.max_mad > 0.0 && options.max_mad <= 10.0, "a largest MAD over 0 up to 10");
  // Held outside the lambda so the map read survives sample_of_rows; if reading throws, the error
  // leaves before read is used below.
  std::optional<api::MapRows> read;
  std::vector<InputFile> inputs = {{"data", path}};
  // A traces file is listed as a second input only when one is given.
  if (!traces.empty()) inputs.push_back({"traces", traces});
  Sample sample = sample_of_rows(path, inputs, [&] {
    read = api::read_ebsd_map_rows(path, traces, api::map_options_of(options), map);
    return read->read;
  });
  SampleAccess::set_map_summary(sample, api::map_summary_of(read->map));
  return sample;
}

Sample Sample::from_classic(const std::string& parameters, const std::string& data) {
  // The classic readers work on numbered units with console streams; these empty string streams
  // give them no input and take their output.
  std::istringstream no_input;
  std::ostringstream no_output;
  records::Units units(no_input, no_output, no_output);
  const std::pair<int, const std::string*> files[] = {{classic::kParametersUnit, &parameters},
                                                      {classic::kDataUnit, &data}};
  for (const auto& [unit, path] : files) {
    if (!units.open(unit, *path, "old")) throw Error(*path, 0, 0, "Cannot open the file: " + units.open_failure());
  }
  try {
    // The reads go in this order, and the plane and search-record reads take the run settings read
    // before them.
    const std::array<std::string, 10> titles = classic::read_titles(units);
    const classic::RunSettings set = classic::read_run_settings(units);
    const classic::DataReading reading = classic::read_twin_data(units, set);
    const std::vector<core::SearchRecord> records = classic::read_search_records(units, set);
    units.close_all();
    std::vector<Plane> planes;
    for (int i = 0; i < reading.data.size(); ++i) {
      const core::TwinPlane p = reading.data.plane(i);
      // Each Plane takes pole, glide, identifier, grain, group and twinned; its other fields keep
      // their defaults.
      planes.push_back(Plane{p.pole, p.glide, p.identifier, p.grain, p.group, p.twinned});
    }
    std::vector<std::string> warnings;
    // check_inputs is given each path twice; its warnings become text lines on the sample.
    for (const classic::CheckWarning& w : classic::check_inputs({parameters, parameters}, {data, data}).warnings) {
      warnings.push_back(w.text());
    }
    // The title is the first of the ten title lines; the settings take the first search record, or
    // a default one when the file has none.
    return SampleAccess::make(std::move(planes), titles[0], {{"parameters", parameters}, {"data", data}},
                              api::settings_of(set, records.empty() ? core::SearchRecord{} : records.front()),
                              std::move(warnings));
  } catch (const records::RecordError& e) {
    throw error_of(e);
  }
}

// Checks the count first, then each plane in order, throwing at the first plane that fails with
// its index from 0: a plane at index 0 with identifier -1 reads "Plane 0 (identifier -1) needs a
// positive identifier". Grain and group are taken as given.
Sample Sample::from_planes(std::vector<Plane> planes, std::string title) {
  if (planes.size() > tables::kMaxPlanes) {
    throw Error("", 0, 0, "A sample holds at most " + std::to_string(tables::kMaxPlanes) + " planes, found '" +
                              std::to_string(planes.size()) + "'");
  }
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const Plane& p = planes[i];
    const std::string which = "Plane " + std::to_string(i) + " (identifier " + std::to_string(p.identifier) + ")";
    if (p.identifier <= 0) throw Error("", 0, 0, which + " needs a positive identifier");
    if (!unit(p.pole)) throw Error("", 0, 0, which + " needs a unit pole");
    if (!unit(p.glide)) throw Error("", 0, 0, which + " needs a unit glide direction");
  }
  // Planes in memory come from no file, so the sample has no inputs, settings or warnings.
  return SampleAccess::make(std::move(planes), std::move(title), {}, std::nullopt, {});
}

namespace api {

core::TwinDataSet twin_data(const Sample& sample) {
  // Checks the count against the core's own capacity so the caller gets the public Error rather
  // than the core's exception.
  if (sample.planes().size() > static_cast<std::size_t>(core::TwinDataSet::kCapacity)) {
    throw Error("", 0, 0, "A sample holds at most " + std::to_string(core::TwinDataSet::kCapacity) + " planes");
  }
  return plane_data(sample.planes());
}

// Copies every field the core takes, gauge measures included, with no checks of its own.
core::TwinDataSet plane_data(const std::vector<Plane>& planes) {
  core::TwinDataSet data;
  for (const Plane& p : planes) {
    core::TwinPlane plane;
    plane.identifier = p.identifier;
    plane.grain = p.grain;
    plane.group = p.group;
    plane.twinned = p.twinned;
    plane.pole = p.pole;
    plane.glide = p.glide;
    plane.measures = core::GaugeMeasures{p.lamellae, p.thickness_um, p.grain_width_um, p.traverse_mm, p.traverse_twins};
    data.add(plane);
  }
  return data;
}

}  // namespace api

}  // namespace tavrin
