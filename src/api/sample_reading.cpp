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
#include <map>
#include <sstream>

#include "api/sample_access.h"
#include "api/settings_conversion.h"
#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "classic/data_check.h"
#include "classic/data_reading.h"
#include "classic/run_settings.h"
#include "records/record_io.h"
#include "tables/diagnostics.h"
#include "tables/directions.h"
#include "tables/ebsd_reader.h"
#include "tables/ebsd_rows.h"
#include "tables/table_checks.h"
#include "tables/table_columns.h"
#include "tables/table_reader.h"
#include "tables/text_files.h"
#include "tables/twin_planes.h"
#include "tavrin/error.h"

namespace tavrin {

namespace {

Error error_of(const tables::Diagnostic& d, std::size_t more) {
  std::string message = d.message;
  if (more > 0) message += " (and " + std::to_string(more) + " more)";
  return Error(d.file, d.line, d.column, message);
}

Error error_of(const records::RecordError& e) {
  return Error(e.file(), e.line(), 0, e.detail().empty() ? e.message() : e.message() + ", " + e.detail());
}

// The planes of table rows as the core takes them; grains numbered as first met.
std::vector<Plane> planes_of(const std::vector<tables::TwinRow>& rows, std::int32_t nsel,
                             const std::vector<std::int32_t>& list) {
  const std::vector<tables::TwinPlane> planes = tables::twin_planes(rows);
  std::map<int, const tables::TwinRow*> row_of_line;
  for (const tables::TwinRow& r : rows) row_of_line[r.line] = &r;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> grain_number;
  classic::RunSettings selection;
  selection.nsel = nsel;
  selection.list = list;

  std::vector<Plane> kept;
  for (const tables::TwinPlane& p : planes) {
    const tables::TwinRow& row = *row_of_line.at(p.line);
    if (!classic::selection_keeps(selection, p.identifier, !p.twinned)) continue;
    const auto key = std::make_pair(row.group, row.grain);
    const auto [it, added] = grain_number.emplace(key, static_cast<std::int32_t>(grain_number.size()) + 1);
    Plane plane;
    plane.identifier = p.identifier;
    plane.grain = it->second;
    plane.group = row.group;
    plane.twinned = p.twinned;
    for (int k = 0; k < 3; ++k) {
      plane.pole[k] = static_cast<float>(p.pole[k]);
      plane.glide[k] = static_cast<float>(p.glide[k]);
    }
    kept.push_back(plane);
  }
  return kept;
}

core::TwinDataSet data_of(const std::vector<Plane>& planes) {
  core::TwinDataSet data;
  for (const Plane& p : planes) {
    core::TwinPlane plane;
    plane.identifier = p.identifier;
    plane.grain = p.grain;
    plane.group = p.group;
    plane.twinned = p.twinned;
    plane.pole = p.pole;
    plane.glide = p.glide;
    data.add(plane);
  }
  return data;
}

// Whether v is a unit vector to within single-precision rounding.
bool unit(const std::array<float, 3>& v) {
  const double n = std::sqrt(double{v[0]} * v[0] + double{v[1]} * v[1] + double{v[2]} * v[2]);
  return std::fabs(n - 1.0) < 1e-4;
}

// The map's frame; the default map is the exact geographic frame, as it always was.
tables::MapFrame map_frame_of(const MapAxes& map) {
  const MapAxes plain;
  if (map.x_trend == plain.x_trend && map.x_plunge == plain.x_plunge && map.y_trend == plain.y_trend &&
      map.y_plunge == plain.y_plunge) {
    return tables::MapFrame{};
  }
  return tables::map_frame({map.x_trend, map.x_plunge}, {map.y_trend, map.y_plunge});
}

}  // namespace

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

Sample Sample::from_table(const std::string& path, const std::vector<std::pair<std::string, std::string>>& columns) {
  for (const auto& [name, header] : columns) {
    if (std::find(tables::kTableReadColumns.begin(), tables::kTableReadColumns.end(), name) ==
        tables::kTableReadColumns.end()) {
      throw Error("", 0, 0, "Column name '" + name + "' is not a column of a table (docs/data-format.md)");
    }
  }
  try {
    const tables::TableRead table = tables::read_table(path, {std::nullopt, columns});
    // The reading's warnings, then the checks a table run makes on its planes, as
    // `tavrin --check --data-csv` gives them.
    std::vector<std::string> warnings;
    for (const tables::Diagnostic& w : table.warnings) warnings.push_back(w.text());
    for (const tables::Diagnostic& w :
         tables::located(path, table.rows, table.places, tables::plane_warnings(table.rows), true)) {
      warnings.push_back(w.text());
    }
    if (table.rows.empty()) warnings.push_back(tables::no_plane_warning(path, table.header_line).text());
    const std::string title = tables::sample_title(std::nullopt, table.title, path);
    return SampleAccess::make(planes_of(table.rows, 0, {}), title, {{"data", path}}, std::nullopt,
                              std::move(warnings));
  } catch (const tables::InputError& e) {
    throw error_of(e.errors().front(), e.errors().size() - 1);
  } catch (const tables::FileError& e) {
    throw Error(path, 0, 0, e.what());
  } catch (const std::invalid_argument& e) {
    throw Error(path, 0, 0, e.what());
  }
}

Sample Sample::from_ebsd(const std::string& path, CrystalFrame crystal, const MapAxes& map) {
  for (const double v : {map.x_trend, map.x_plunge, map.y_trend, map.y_plunge}) {
    if (!std::isfinite(v)) throw Error("", 0, 0, "A map axis needs finite trend and plunge");
  }
  const double angle = tables::line_angle_deg(tables::line_vector(map.x_trend, map.x_plunge),
                                              tables::line_vector(map.y_trend, map.y_plunge));
  if (std::fabs(angle - 90.0) > tables::kMapSquarenessDeg) {
    char text[512];
    std::snprintf(text, sizeof text, "Map Y '%g/%g' is not perpendicular to map X '%g/%g': they make %.1f degrees",
                  map.y_trend, map.y_plunge, map.x_trend, map.x_plunge, angle);
    throw Error("", 0, 0, text);
  }
  try {
    const tables::EbsdRead ebsd = tables::read_ebsd(path);
    std::vector<std::string> warnings;
    for (const tables::Diagnostic& w : ebsd.warnings) warnings.push_back(w.text());
    const tables::CrystalFrame frame =
        crystal == CrystalFrame::XAlongA ? tables::CrystalFrame::XAlongA : tables::CrystalFrame::XAlongAStar;
    const std::vector<tables::TwinRow> rows = tables::ebsd_rows(ebsd.grains, frame, map_frame_of(map));
    return SampleAccess::make(planes_of(rows, 0, {}), "EBSD " + path, {{"data", path}}, std::nullopt,
                              std::move(warnings));
  } catch (const tables::InputError& e) {
    throw error_of(e.errors().front(), e.errors().size() - 1);
  } catch (const tables::FileError& e) {
    throw Error(path, 0, 0, e.what());
  } catch (const std::invalid_argument& e) {
    throw Error(path, 0, 0, e.what());
  }
}

Sample Sample::from_classic(const std::string& parameters, const std::string& data) {
  std::istringstream no_input;
  std::ostringstream no_output;
  records::Units units(no_input, no_output, no_output);
  const std::pair<int, const std::string*> files[] = {{classic::kParametersUnit, &parameters},
                                                      {classic::kDataUnit, &data}};
  for (const auto& [unit, path] : files) {
    if (!units.open(unit, *path, "old")) throw Error(*path, 0, 0, "Cannot open the file: " + units.open_failure());
  }
  try {
    const std::array<std::string, 10> titles = classic::read_titles(units);
    const classic::RunSettings set = classic::read_run_settings(units);
    const classic::DataReading reading = classic::read_twin_data(units, set);
    const std::vector<core::SearchRecord> records = classic::read_search_records(units, set);
    units.close_all();
    std::vector<Plane> planes;
    for (int i = 0; i < reading.data.size(); ++i) {
      const core::TwinPlane p = reading.data.plane(i);
      planes.push_back(Plane{p.pole, p.glide, p.identifier, p.grain, p.group, p.twinned});
    }
    std::vector<std::string> warnings;
    for (const classic::CheckWarning& w : classic::check_inputs({parameters, parameters}, {data, data}).warnings) {
      warnings.push_back(w.text());
    }
    return SampleAccess::make(std::move(planes), titles[0], {{"parameters", parameters}, {"data", data}},
                              api::settings_of(set, records.empty() ? core::SearchRecord{} : records.front()),
                              std::move(warnings));
  } catch (const records::RecordError& e) {
    throw error_of(e);
  }
}

Sample Sample::from_planes(std::vector<Plane> planes, std::string title) {
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const Plane& p = planes[i];
    const std::string which = "Plane " + std::to_string(i) + " (identifier " + std::to_string(p.identifier) + ")";
    if (p.identifier <= 0) throw Error("", 0, 0, which + " needs a positive identifier");
    if (!unit(p.pole)) throw Error("", 0, 0, which + " needs a unit pole");
    if (!unit(p.glide)) throw Error("", 0, 0, which + " needs a unit glide direction");
  }
  if (planes.size() > static_cast<std::size_t>(core::TwinDataSet::kCapacity)) {
    throw Error("", 0, 0, "A sample holds at most " + std::to_string(core::TwinDataSet::kCapacity) +
                              " planes, found '" + std::to_string(planes.size()) + "'");
  }
  return SampleAccess::make(std::move(planes), std::move(title), {}, std::nullopt, {});
}

namespace api {

core::TwinDataSet twin_data(const Sample& sample) {
  if (sample.planes().size() > static_cast<std::size_t>(core::TwinDataSet::kCapacity)) {
    throw Error("", 0, 0, "A sample holds at most " + std::to_string(core::TwinDataSet::kCapacity) + " planes");
  }
  return data_of(sample.planes());
}

core::TwinDataSet table_data(const std::string& path, std::int32_t nsel, const std::vector<std::int32_t>& list,
                             std::vector<std::string>& warnings) {
  const tables::TableRead table = tables::read_table(path);
  for (const tables::Diagnostic& w : table.warnings) warnings.push_back(w.text());
  return table_data(table, nsel, list);
}

core::TwinDataSet table_data(const tables::TableRead& table, std::int32_t nsel, const std::vector<std::int32_t>& list) {
  return data_of(planes_of(table.rows, nsel, list));
}

}  // namespace api

}  // namespace tavrin
