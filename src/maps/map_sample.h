// From an EBSD map (and the traces a user saw) to grains with the twin state of each e
// plane: the phase is chosen, the points filtered by quality, grains grown, indexed twins
// joined to their hosts, traces matched, and each grain becomes a row of EBSD grains as
// tables::EbsdGrain holds them (Bunge angles of its mean orientation, in degrees, in the
// crystal frame chosen), with its area, centroid, twinned fractions and the evidence for
// each e plane.
//
// An e plane is twinned when an indexed twin or a trace says so, untwinned otherwise;
// with traces, an untwinned plane dipping under the least trace dip could hide its
// twins, and is left out unless keep_shallow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maps/ebsd_map.h"
#include "maps/twin_boundaries.h"
#include "maps/twin_traces.h"
#include "tables/calcite_crystal.h"
#include "tables/diagnostics.h"
#include "tables/ebsd_reader.h"

namespace tavrin::maps {

struct MapOptions {
  std::optional<int> phase;                       // else the phase named calcite
  std::optional<tables::CrystalFrame> crystal;    // else x-astar for .ctf; required for .ang
  double grain_angle_deg = 10.0;
  double twin_angle_deg = 5.0;
  std::int64_t min_pixels = 5;
  double trace_angle_deg = 5.0;
  double min_trace_dip_deg = 15.0;
  double min_ci = 0.1;   // .ang: points of a lower confidence index are not used
  double max_mad = 1.0;  // .ctf: points of a larger mean angular deviation (degrees) are not used
  bool keep_shallow = false;
};

// Where a plane's twin state comes from.
enum class Evidence { None, Indexed, Trace };
std::string_view evidence_name(Evidence e);  // "none", "indexed", "trace"

struct MapGrainRow {
  tables::EbsdGrain grain;                // grain number, angles, twin states, planes left out
  std::array<Evidence, 3> evidence{};
  std::array<double, 3> twinned_fraction{};
  double area = 0.0, x = 0.0, y = 0.0;
  std::int64_t points = 0;
};

struct MapCounts {
  std::int64_t points = 0, used_points = 0;
  std::int64_t grains_found = 0, grains_set_aside = 0, grains_used = 0;
  std::int64_t twin_domains = 0, ambiguous_domains = 0, unhosted_domains = 0;
  std::int64_t planes_indexed = 0, planes_traced = 0;  // e planes twinned by each (both: indexed)
  std::int64_t traces_matched = 0, traces_ambiguous = 0, traces_unmatched = 0, traces_outside = 0;
  std::int64_t planes_shallow = 0, planes_left_out = 0;
};

struct MapSample {
  std::string map_path, traces_path;
  std::string map_summary;  // EbsdMap::summary()
  int phase = 0;
  std::string phase_name;
  tables::CrystalFrame crystal = tables::CrystalFrame::XAlongAStar;
  bool crystal_by_default = false;  // the .ctf default, no option given
  std::vector<MapGrainRow> rows;
  MapCounts counts;
  std::vector<tables::Diagnostic> warnings;  // the traces', as read and matched
  // The lines a run prints about the map: what was read, the frame, the counts.
  std::vector<std::string> report() const;
};

// Reads a .ctf or .ang map, by its extension (any case). Throws tables::InputError,
// tables::FileError, or std::invalid_argument for another extension.
EbsdMap read_map_file(const std::string& path, const ReadProgress& progress = {});

// Throws tables::InputError: no calcite phase (its phases named), a phase not -3m, a map
// that is not a grid, a .ang map without a crystal frame, a trace's grain out of range.
MapSample map_sample(const EbsdMap& map, const TracesRead* traces, const MapOptions& options);

}  // namespace tavrin::maps
