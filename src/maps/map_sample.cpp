/*
 * Turns a read map into a MapSample. It chooses the phase and crystal frame, filters the points by
 * quality and phase, then runs them through grain growth, domain statistics and twin grouping in
 * that order, since each step takes the one before's output. It then writes each grain as a row
 * marked with indexed twins and, when traces are given, matched traces and shallow planes. report
 * later turns the counts gathered on the way into the printed lines.
 */
#include "maps/map_sample.h"

#include <algorithm>
#include <stdexcept>

#include "maps/ang_reader.h"
#include "maps/calcite_symmetry.h"
#include "maps/ctf_reader.h"
#include "maps/grain_growth.h"
#include "maps/grain_statistics.h"

namespace tavrin::maps {

namespace {

// Lowercases ASCII letters only, so extensions and phase names match in any case.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string phase_list(const EbsdMap& map) {
  std::string out;
  for (const MapPhase& p : map.phases) {
    out += (out.empty() ? "" : "; ") + p.description();
  }
  return out.empty() ? "none" : out;
}

[[noreturn]] void refuse(const EbsdMap& map, const std::string& message) {
  throw tables::InputError({{map.path, 1, 1, message}});
}

// An explicit --phase is a 1-based index into map.phases. Otherwise the first phase whose name
// contains "calcite" in any case is taken. Either way the phase must be of Laue group -3m. refuse
// throws, so the function returns only with a phase.
const MapPhase& chosen_phase(const EbsdMap& map, const MapOptions& options) {
  if (options.phase) {
    const int n = *options.phase;
    if (n < 1 || n > static_cast<int>(map.phases.size())) {
      refuse(map, "Expected a phase of the map with '--phase', 1 to " + std::to_string(map.phases.size()) +
                      ", found '" + std::to_string(n) + "'; its phases: " + phase_list(map));
    }
    const MapPhase& p = map.phases[n - 1];
    if (!p.trigonal_high) {
      refuse(map, "Expected a phase of Laue group -3m (calcite's) with '--phase', found phase " + std::to_string(n) +
                      " '" + p.name + "' of Laue group " + p.laue_group);
    }
    return p;
  }
  for (const MapPhase& p : map.phases) {
    if (lower(p.name).find("calcite") != std::string::npos) {
      if (!p.trigonal_high) {
        refuse(map, "Expected the calcite phase " + std::to_string(p.number) + " '" + p.name +
                        "' to be of Laue group -3m, found " + p.laue_group);
      }
      return p;
    }
  }
  refuse(map, "The map holds no calcite phase (choose one of Laue group -3m with '--phase'); its phases: " +
                  phase_list(map));
}

std::string count_text(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string_view evidence_name(Evidence e) {
  switch (e) {
    case Evidence::Indexed: return "indexed";
    case Evidence::Trace: return "trace";
    default: return "none";
  }
}

EbsdMap read_map_file(const std::string& path, const ReadProgress& progress) {
  const std::size_t dot = path.find_last_of('.');
  // The extension is everything from the last dot. A path with no dot gets an empty one and is
  // refused below.
  const std::string ext = dot == std::string::npos ? "" : lower(path.substr(dot));
  if (ext == ".ctf") return read_ctf_file(path, progress);
  if (ext == ".ang") return read_ang_file(path, progress);
  throw std::invalid_argument("Expected an EBSD map ending in '.ctf' or '.ang', found '" + path + "'");
}

MapSample map_sample(const EbsdMap& map, const TracesRead* traces, const MapOptions& options) {
  MapSample out;
  out.map_path = map.path;
  out.map_summary = map.summary();
  // The phase is chosen before the grid is checked, so a map with no usable phase is refused for
  // that first.
  const MapPhase& phase = chosen_phase(map, options);
  out.phase = phase.number;
  out.phase_name = phase.name;
  if (!map.is_grid) refuse(map, "Expected a map on a grid, found a list of points (job '" + map.job + "')");
  if (options.crystal) {
    out.crystal = *options.crystal;
  } else if (map.format == MapFormat::Ctf) {
    out.crystal = tables::CrystalFrame::XAlongAStar;
    out.crystal_by_default = true;
  } else {
    refuse(map, "Missing option '--crystal-frame' (x-a or x-astar): a .ang map does not say which its Euler angles use");
  }
  const CalciteSymmetry symmetry(out.crystal);

  MapCounts& n = out.counts;
  n.points = map.points();
  std::vector<bool> usable(map.phase.size());
  for (std::size_t i = 0; i < usable.size(); ++i) {
    // The quality field means different things: a .ctf point passes with a MAD up to max_mad, a
    // .ang point with a CI of at least min_ci. A point is used only if it also belongs to the
    // chosen phase.
    const bool good = map.format == MapFormat::Ctf ? map.quality[i] <= options.max_mad : map.quality[i] >= options.min_ci;
    usable[i] = map.phase[i] == phase.number && good;
    if (usable[i]) ++n.used_points;
  }
  const GrainLabels labels = grow_grains(map, usable, symmetry, options.grain_angle_deg);
  const std::vector<Domain> domains = domain_statistics(map, labels, symmetry);
  const TwinGrouping twins =
      group_twins(map, labels, domains, symmetry, {options.grain_angle_deg, options.twin_angle_deg, options.min_pixels});
  n.grains_set_aside = twins.set_aside;
  n.grains_used = static_cast<std::int64_t>(twins.grains.size());
  n.grains_found = n.grains_used + n.grains_set_aside;
  n.twin_domains = twins.twin_domains;
  n.ambiguous_domains = twins.ambiguous_domains;
  n.unhosted_domains = twins.unhosted_domains;

  std::vector<std::array<tables::Vec3, 3>> poles(twins.grains.size());
  for (std::size_t g = 0; g < twins.grains.size(); ++g) {
    const MapGrain& grain = twins.grains[g];
    MapGrainRow row;
    // Grain numbers run from 1 in the order of twins.grains. poles keeps the same order for
    // matching traces.
    row.grain.grain = static_cast<std::int32_t>(g + 1);
    row.grain.angles = to_bunge(grain.orientation);
    row.grain.line = 0;
    row.area = grain.area;
    row.x = grain.x;
    row.y = grain.y;
    row.points = grain.points;
    row.twinned_fraction = grain.twinned_fraction;
    // The e-plane poles are computed from the Bunge angles in the chosen frame, the same angles
    // the row will carry.
    poles[g] = tables::calcite_grain(row.grain.angles, out.crystal).e_poles;
    for (int e = 0; e < 3; ++e) {
      if (grain.indexed_twin[e]) {
        row.grain.twinned[e] = true;
        row.evidence[e] = Evidence::Indexed;
        ++n.planes_indexed;
      }
    }
    out.rows.push_back(row);
  }
  if (traces != nullptr) {
    out.traces_path = traces->file;
    out.warnings = traces->warnings;
    // Maps a trace position to a grain index through its grid point, its label and twins.grain_of.
    // It gives -1 off the grid or on an unlabelled point.
    auto grain_at = [&](double x, double y) -> std::int64_t {
      const auto at = map.grid.point_at(x, y);
      if (!at) return -1;
      const std::int32_t label = labels.label[map.grid.row_start(at->first) + at->second];
      return label < 0 ? -1 : twins.grain_of[label];
    };
    const TraceMatches m = match_traces(*traces, poles, grain_at, {options.trace_angle_deg, options.min_trace_dip_deg});
    n.traces_matched = m.matched;
    n.traces_ambiguous = m.ambiguous;
    n.traces_unmatched = m.unmatched;
    n.traces_outside = m.outside;
    out.warnings.insert(out.warnings.end(), m.warnings.begin(), m.warnings.end());
    for (std::size_t g = 0; g < out.rows.size(); ++g) {
      MapGrainRow& row = out.rows[g];
      for (int e = 0; e < 3; ++e) {
        // A trace marks only a plane not already twinned by an indexed twin, so planes_traced
        // never counts a plane twice.
        if (m.traced[g][e] && !row.grain.twinned[e]) {
          row.grain.twinned[e] = true;
          row.evidence[e] = Evidence::Trace;
          ++n.planes_traced;
        }
        // Shallow planes are counted whether twinned or not. Only an untwinned one is left out,
        // and only without keep_shallow.
        if (m.shallow[g][e]) {
          ++n.planes_shallow;
          if (!row.grain.twinned[e] && !options.keep_shallow) {
            row.grain.left_out[e] = true;
            ++n.planes_left_out;
          }
        }
      }
    }
  }
  return out;
}

std::vector<std::string> MapSample::report() const {
  const MapCounts& n = counts;
  std::vector<std::string> out;
  out.push_back("Map '" + map_path + "': " + map_summary);
  out.push_back("Phase " + std::to_string(phase) + " '" + phase_name + "', crystal frame " +
                std::string(tables::crystal_frame_name(crystal)) + " (" +
                std::string(tables::crystal_frame_axes(crystal)) + ")" +
                (crystal_by_default ? ", the .ctf default: Oxford's systems put X along a*" : ""));
  out.push_back("Grains: " + std::to_string(n.grains_found) + " found, " + std::to_string(n.grains_set_aside) +
                " set aside (too small), " + std::to_string(n.grains_used) + " used; twin domains: " +
                std::to_string(n.twin_domains) + " joined to their hosts, " + std::to_string(n.ambiguous_domains) +
                " ambiguous, " + std::to_string(n.unhosted_domains) + " without a host");
  out.push_back("E planes twinned: " + std::to_string(n.planes_indexed) + " by indexed twins, " +
                std::to_string(n.planes_traced) + " by traces");
  // The traces line is printed only when a traces file was given.
  if (!traces_path.empty()) {
    out.push_back("Traces '" + traces_path + "': " + std::to_string(n.traces_matched) + " matched, " +
                  std::to_string(n.traces_ambiguous) + " ambiguous, " + std::to_string(n.traces_unmatched) +
                  " unmatched, " + count_text(n.traces_outside, "outside any grain", "outside any grain") + "; " +
                  std::to_string(n.planes_shallow) + " e planes too shallow for a trace, " +
                  std::to_string(n.planes_left_out) + " of them left out");
  }
  return out;
}

}  // namespace tavrin::maps
