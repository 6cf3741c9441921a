// The rows of a table of planes or of an EBSD grain file, read once, and what a run
// makes of them under its selection: the planes it keeps, and the warnings of the
// reading and of the checks every run makes on its planes. The public samples, the
// program's run on a table or on grains, and its `--check` all go through here, so they
// keep the same planes and give the same warnings.
//
// Planes are those of tables::twin_planes (directions in double precision, kept as
// single-precision components); each plane's grain is the pair (group, grain) of its
// row, numbered from 1 as first met among the kept planes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classic/run_settings.h"
#include "tables/diagnostics.h"
#include "tables/header_columns.h"
#include "maps/ebsd_map.h"
#include "maps/map_sample.h"
#include "tables/twin_rows.h"
#include "tavrin/sample.h"

namespace tavrin::api {

struct PlaneRows {
  enum class Kind { Table, Ebsd, EbsdMap };
  Kind kind = Kind::Table;
  std::string path;
  std::vector<tables::TwinRow> rows;         // in the order of the file (three per grain)
  std::vector<tables::RowPlaces> places;     // the columns of each row's parts
  std::vector<tables::Diagnostic> warnings;  // the reading's
  std::string title;                         // the file's "# title:" comment; empty when none
  int header_line = 1;
};

// Throw tables::InputError (one diagnostic per refused row) or tables::FileError.
PlaneRows read_table_rows(const std::string& path, const tables::ColumnMap& columns = {});
// The same from a table held in text, named path.
PlaneRows parse_table_rows(const std::string& path, std::string_view text, const tables::ColumnMap& columns = {});
// The three e planes of each grain, turned from the map's frame into geography. A grain
// file has one line per grain and no pole columns: its warnings stand at the start of
// their grain's line.
PlaneRows read_ebsd_rows(const std::string& path, CrystalFrame crystal, const MapAxes& map,
                         const tables::ColumnMap& columns = {});

// The grains of an EBSD map, made into rows as read_ebsd_rows makes a grain file's (the
// e planes a map leaves out give no row), with what the map gave; traces_path empty when
// no traces. The traces' warnings are the reading's. Throws as read_table_rows does, and
// std::invalid_argument for a file that is neither .ctf nor .ang.
struct MapRows {
  PlaneRows read;
  maps::MapSample map;
};
MapRows read_ebsd_map_rows(const std::string& path, const std::string& traces_path, const maps::MapOptions& options,
                           const MapAxes& map, const maps::ReadProgress& progress = {});
// The options of the public interface as the maps layer takes them.
maps::MapOptions map_options_of(const EbsdMapOptions& options);
// The summary of the public interface of what a map gave.
EbsdMapSummary map_summary_of(const maps::MapSample& map);

// The title of a sample of these rows: a table's "# title:" comment, else its file's
// name without folder and extension; for EBSD grains, "EBSD " and the path; for a map,
// "EBSD map " and the path.
std::string sample_title(const PlaneRows& read);

// Each row's plane identifier, as the DATA file written from the rows would number it.
std::vector<std::int32_t> row_identifiers(const PlaneRows& read);
// Per row, whether the selection (a PARAMETERS nsel and list) keeps its plane; every
// row when selection is null.
std::vector<bool> kept_rows(const PlaneRows& read, const classic::RunSettings* selection);
// The planes kept, in the order the inversion takes them.
std::vector<Plane> kept_planes(const PlaneRows& read, const std::vector<bool>& kept);
// The reading's warnings, then those of the checks on the planes (kept as said), then,
// for a file without a row, the warning at its header: as FILE:LINE:COLUMN text.
std::vector<std::string> plane_warnings(const PlaneRows& read, const std::vector<bool>& kept);

}  // namespace tavrin::api
