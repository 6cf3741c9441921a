// Twin traces seen on the section, matched to the e planes of their grain.
//
// The traces table (CSV, docs/data-format.md "Twin traces"): one row per trace, naming
// its grain by number ('grain', as the map's grains are numbered) or by a position
// inside it ('x', 'y', map units), and its azimuth ('azimuth': degrees counterclockwise
// from map X, any value, taken modulo 180).
//
// The trace of an e plane on the section (map Z normal to it) is the line where the two
// planes meet: the direction Z x pole, of azimuth atan2(pole_x, -pole_y). A trace goes to
// the e plane whose trace is nearest, when that is within the trace angle and no other
// plane's trace is; within the tolerance of two it is ambiguous, of none unmatched; both
// are counted and left out. An e plane dipping less than the least trace dip to the
// section (the angle between the planes) shows no trace that can be placed: it takes no
// trace, and is reported.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/calcite_crystal.h"
#include "tables/diagnostics.h"

namespace tavrin::maps {

struct ObservedTrace {
  int line = 0;
  std::optional<std::int64_t> grain;   // 1, 2, ...
  std::optional<double> x, y;
  double azimuth_deg = 0.0;
  int grain_column = 1;  // where the grain (or x) is, for messages
};

struct TracesRead {
  std::string file;
  std::vector<ObservedTrace> traces;
  std::vector<tables::Diagnostic> warnings;
};

// Throws tables::InputError (one diagnostic per refused row) or tables::FileError.
TracesRead parse_traces(const std::string& file, std::string_view text);
TracesRead read_traces(const std::string& path);

// The azimuth (0 to 180, degrees counterclockwise from map X) of the trace of a plane of
// unit pole (map frame) on the section, and the plane's dip to the section (0 to 90).
struct PlaneTrace {
  double azimuth_deg = 0.0;
  double dip_deg = 0.0;
};
PlaneTrace plane_trace(const tables::Vec3& pole);

struct TraceOptions {
  double trace_angle_deg = 5.0;
  double min_trace_dip_deg = 15.0;
};

struct TraceMatches {
  std::vector<std::array<bool, 3>> traced;   // per grain: the e planes a trace went to
  std::vector<std::array<bool, 3>> shallow;  // per grain: planes dipping under the least dip
  std::int64_t matched = 0, ambiguous = 0, unmatched = 0, outside = 0;
  std::vector<tables::Diagnostic> warnings;  // one per trace left out
};

// grain_at(x, y): the grain (from 0) at a map position, or -1. poles: per grain, its e
// planes' poles in the map frame.
template <typename GrainAt>
TraceMatches match_traces(const TracesRead& read, const std::vector<std::array<tables::Vec3, 3>>& poles,
                          GrainAt&& grain_at, const TraceOptions& options);

// The matching of one trace of azimuth against a grain's planes: the plane it goes to,
// or -1 (none within the angle), or -2 (two or more within it).
int matching_plane(double azimuth_deg, const std::array<PlaneTrace, 3>& planes, const TraceOptions& options);

}  // namespace tavrin::maps

#include "maps/twin_traces.inc"
