/*
 * Reads plane rows from a table, an EBSD file or an EBSD map into PlaneRows, which keeps the rows
 * with their places, warnings, title and header line. Helpers then derive from those rows the
 * sample title, an identifier for each row, the rows a selection keeps, the kept rows as Plane
 * records numbered by grain, and the warnings to show. Both the identifiers and the kept planes
 * pair tables::twin_planes with tables::data_order, so that each plane reaches its source row
 * through the order.
 */
#include "api/plane_rows.h"

#include <cstdio>
#include <map>
#include <utility>

#include "tables/ebsd_options.h"
#include "tables/ebsd_reader.h"
#include "maps/twin_traces.h"
#include "tables/ebsd_rows.h"
#include "tables/table_checks.h"
#include "tables/table_reader.h"
#include "tables/twin_planes.h"
#include "tavrin/error.h"

namespace tavrin::api {

namespace {

// The map's frame; the default map is the exact geographic frame, as it always was.
tables::MapFrame map_frame_of(const MapAxes& map) {
  // Axes equal to a default MapAxes give a default MapFrame rather than one built from the trends
  // and plunges. Any other axes go through tables::map_frame.
  const MapAxes plain;
  if (map.x_trend == plain.x_trend && map.x_plunge == plain.x_plunge && map.y_trend == plain.y_trend &&
      map.y_plunge == plain.y_plunge) {
    return tables::MapFrame{};
  }
  return tables::map_frame({map.x_trend, map.x_plunge}, {map.y_trend, map.y_plunge});
}

PlaneRows rows_of(const std::string& path, tables::TableRead table) {
  PlaneRows read;
  read.path = path;
  // The table is taken by value, so its parts are moved into the result rather than copied.
  read.rows = std::move(table.rows);
  read.places = std::move(table.places);
  read.warnings = std::move(table.warnings);
  read.title = std::move(table.title);
  read.header_line = table.header_line;
  return read;
}

}  // namespace

PlaneRows read_table_rows(const std::string& path, const tables::ColumnMap& columns) {
  return rows_of(path, tables::read_table(path, {std::nullopt, columns}));
}

PlaneRows parse_table_rows(const std::string& path, std::string_view text, const tables::ColumnMap& columns) {
  return rows_of(path, tables::parse_table(path, text, {std::nullopt, columns}));
}

PlaneRows read_ebsd_rows(const std::string& path, CrystalFrame crystal, const MapAxes& map,
                         const tables::ColumnMap& columns) {
  tables::EbsdRead ebsd = tables::read_ebsd(path, {std::nullopt, columns});
  // Any crystal frame other than XAlongA becomes XAlongAStar.
  const tables::CrystalFrame frame =
      crystal == CrystalFrame::XAlongA ? tables::CrystalFrame::XAlongA : tables::CrystalFrame::XAlongAStar;
  PlaneRows read;
  read.kind = PlaneRows::Kind::Ebsd;
  read.path = path;
  read.rows = tables::ebsd_rows(ebsd.grains, frame, map_frame_of(map));
  // EBSD rows come from grains, not from text lines. The places are therefore filled with default
  // entries, one per row, to keep the two vectors the same length.
  read.places.resize(read.rows.size());
  read.warnings = std::move(ebsd.warnings);
  read.title = std::move(ebsd.title);
  read.header_line = ebsd.header_line;
  return read;
}

MapRows read_ebsd_map_rows(const std::string& path, const std::string& traces_path, const maps::MapOptions& options,
                           const MapAxes& map, const maps::ReadProgress& progress) {
  const maps::EbsdMap ebsd = maps::read_map_file(path, progress);
  std::optional<maps::TracesRead> traces;
  // An empty traces path reads no traces, and map_sample then receives null.
  if (!traces_path.empty()) traces = maps::read_traces(traces_path);
  MapRows out;
  out.map = maps::map_sample(ebsd, traces ? &*traces : nullptr, options);
  std::vector<tables::EbsdGrain> grains;
  // The grains are taken from the map's rows in their order, so the EBSD rows follow that order.
  for (const maps::MapGrainRow& row : out.map.rows) grains.push_back(row.grain);
  PlaneRows& read = out.read;
  read.kind = PlaneRows::Kind::EbsdMap;
  read.path = path;
  read.rows = tables::ebsd_rows(grains, out.map.crystal, map_frame_of(map));
  read.places.resize(read.rows.size());
  read.warnings = out.map.warnings;
  // A map read sets the header line to 1 and leaves the title unset.
  read.header_line = 1;
  return out;
}

maps::MapOptions map_options_of(const EbsdMapOptions& o) {
  maps::MapOptions m;
  // A phase of 0 keeps the map options' own phase, and a crystal frame is set only when one is
  // given.
  if (o.phase != 0) m.phase = o.phase;
  if (o.crystal) {
    m.crystal = *o.crystal == CrystalFrame::XAlongA ? tables::CrystalFrame::XAlongA : tables::CrystalFrame::XAlongAStar;
  }
  m.grain_angle_deg = o.grain_angle;
  m.min_pixels = o.min_pixels;
  m.twin_angle_deg = o.twin_angle;
  m.trace_angle_deg = o.trace_angle;
  m.min_trace_dip_deg = o.min_trace_dip;
  m.min_ci = o.min_ci;
  m.max_mad = o.max_mad;
  m.keep_shallow = o.keep_shallow;
  return m;
}

EbsdMapSummary map_summary_of(const maps::MapSample& map) {
  const maps::MapCounts& n = map.counts;
  EbsdMapSummary s;
  s.points = n.points;
  s.used_points = n.used_points;
  s.grains_found = n.grains_found;
  s.grains_set_aside = n.grains_set_aside;
  s.grains_used = n.grains_used;
  s.twin_domains = n.twin_domains;
  s.ambiguous_domains = n.ambiguous_domains;
  s.unhosted_domains = n.unhosted_domains;
  s.planes_twinned_indexed = n.planes_indexed;
  s.planes_twinned_by_traces = n.planes_traced;
  s.traces_matched = n.traces_matched;
  s.traces_ambiguous = n.traces_ambiguous;
  s.traces_unmatched = n.traces_unmatched;
  s.traces_outside = n.traces_outside;
  s.planes_shallow = n.planes_shallow;
  s.planes_left_out = n.planes_left_out;
  s.crystal_frame = std::string(tables::crystal_frame_name(map.crystal));
  s.crystal_frame_by_default = map.crystal_by_default;
  s.lines = map.report();
  return s;
}

std::string sample_title(const PlaneRows& read) {
  if (read.kind == PlaneRows::Kind::Ebsd) return "EBSD " + read.path;
  if (read.kind == PlaneRows::Kind::EbsdMap) return "EBSD map " + read.path;
  // EBSD sources are titled by kind and path; plain tables take their title from
  // tables::sample_title.
  return tables::sample_title(std::nullopt, read.title, read.path);
}

std::vector<std::int32_t> row_identifiers(const PlaneRows& read) {
  std::vector<std::int32_t> identifier(read.rows.size());
  const std::vector<std::size_t> order = tables::data_order(read.rows);
  const std::vector<tables::TwinPlane> planes = tables::twin_planes(read.rows);
  // order[n] is the row of the n-th plane, so each of those rows gets its plane's identifier. Rows
  // not reached keep 0.
  for (std::size_t n = 0; n < planes.size(); ++n) identifier[order[n]] = planes[n].identifier;
  return identifier;
}

std::vector<bool> kept_rows(const PlaneRows& read, const classic::RunSettings* selection) {
  std::vector<bool> kept(read.rows.size(), true);
  // With no selection, every row is kept.
  if (selection == nullptr) return kept;
  const std::vector<std::int32_t> identifier = row_identifiers(read);
  for (std::size_t k = 0; k < read.rows.size(); ++k) {
    // Each row is judged by its identifier and by whether it is untwinned.
    kept[k] = classic::selection_keeps(*selection, identifier[k], !read.rows[k].twinned);
  }
  return kept;
}

std::vector<Plane> kept_planes(const PlaneRows& read, const std::vector<bool>& kept) {
  const std::vector<std::size_t> order = tables::data_order(read.rows);
  const std::vector<tables::TwinPlane> planes = tables::twin_planes(read.rows);
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> grain_number;
  std::vector<Plane> out;
  for (std::size_t n = 0; n < planes.size(); ++n) {
    const tables::TwinPlane& p = planes[n];
    if (!kept[order[n]]) continue;
    const tables::TwinRow& row = read.rows[order[n]];
    const auto key = std::make_pair(row.group, row.grain);
    // Grains are numbered from 1 in the order their (group, grain) pair first appears among the
    // kept planes, and emplace leaves an existing number untouched. For example, kept rows from
    // grains (1,5), (1,7), (1,5) get 1, 2, 1.
    const auto [it, added] = grain_number.emplace(key, static_cast<std::int32_t>(grain_number.size()) + 1);
    Plane plane;
    plane.identifier = p.identifier;
    plane.grain = it->second;
    plane.group = row.group;
    plane.twinned = p.twinned;
    for (int k = 0; k < 3; ++k) {
      // The pole and glide components are narrowed to float.
      plane.pole[k] = static_cast<float>(p.pole[k]);
      plane.glide[k] = static_cast<float>(p.glide[k]);
    }
    plane.lamellae = row.lamellae;
    plane.thickness_um = row.thickness_um;
    plane.grain_width_um = row.grain_width_um;
    plane.traverse_mm = row.traverse_mm;
    plane.traverse_twins = row.traverse_twins;
    out.push_back(plane);
  }
  return out;
}

std::vector<std::string> plane_warnings(const PlaneRows& read, const std::vector<bool>& kept) {
  std::vector<std::string> out;
  // The reader's own warnings come first, then the plane warnings located at their rows for the
  // kept set.
  for (const tables::Diagnostic& w : read.warnings) out.push_back(w.text());
  for (const tables::Diagnostic& w :
       tables::located(read.path, read.rows, read.places, tables::plane_warnings(read.rows, kept), true)) {
    out.push_back(w.text());
  }
  // A source with no rows at all adds a warning that uses its path and header line.
  if (read.rows.empty()) {
    out.push_back(tables::no_plane_warning(read.path, read.header_line).text());
  }
  return out;
}

}  // namespace tavrin::api
