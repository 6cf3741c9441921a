// A sample: the e-twin planes measured in the calcite grains of one rock, each with its
// pole, glide direction, grain and twin state, and where they came from.
//
// Frame: x east, y north, z up; directions are unit vectors in single precision, the
// precision of the inversion.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrin/result.h"
#include "tavrin/settings.h"

namespace tavrin {

struct Plane {
  std::array<float, 3> pole{};   // unit normal of the e plane
  std::array<float, 3> glide{};  // unit glide direction, in the plane
  int identifier = 0;            // positive; names the plane in outputs
  int grain = 0;                 // the bootstrap resamples grains whole
  int group = 0;                 // rotation group (thin section), from 0
  bool twinned = false;
  // For the gauges (docs/gauges.md), not a number where not measured: lamellae counted on
  // the plane, their summed thickness and the grain's width across the plane (micrometres),
  // and a traverse across the grain (millimetres) with the twins counted along it.
  double lamellae = std::numeric_limits<double>::quiet_NaN();
  double thickness_um = std::numeric_limits<double>::quiet_NaN();
  double grain_width_um = std::numeric_limits<double>::quiet_NaN();
  double traverse_mm = std::numeric_limits<double>::quiet_NaN();
  double traverse_twins = std::numeric_limits<double>::quiet_NaN();
};

// How an EBSD map's crystal frame is set on the calcite lattice.
enum class CrystalFrame {
  XAlongA,      // X along a, Y along b*, Z along c
  XAlongAStar,  // X along a*, Y along b, Z along c
};

// How an EBSD map lies in the geographic frame: the trend and plunge in degrees of its X
// and Y axes (Y made exactly perpendicular to X; they must be within a few degrees of it).
// The default is a horizontal map with X east and Y north.
struct MapAxes {
  double x_trend = 90, x_plunge = 0;
  double y_trend = 0, y_plunge = 0;
};

// How an EBSD map (.ctf or .ang) becomes grains and twin states (docs/data-format.md,
// "EBSD maps"). Angles in degrees.
struct EbsdMapOptions {
  // The crystal frame of the map's Euler angles; when none, x-astar for a .ctf map (as
  // Oxford's systems write them), and a .ang map is refused.
  std::optional<CrystalFrame> crystal;
  MapAxes map;                  // the map's X and Y in geography
  int phase = 0;                // the map's phase (Laue group -3m); 0: the one named calcite
  double grain_angle = 10.0;    // neighbouring points within this disorientation: one grain
  int min_pixels = 5;           // smaller grains are set aside
  double twin_angle = 5.0;      // tolerance of the e-twin law at a twin boundary
  double trace_angle = 5.0;     // tolerance of a trace against an e plane's trace
  double min_trace_dip = 15.0;  // e planes dipping less to the section take no trace
  double min_ci = 0.1;          // .ang: points of a lower confidence index are not used
  double max_mad = 1.0;         // .ctf: points of a larger mean angular deviation are not used
  bool keep_shallow = false;    // with traces: keep untwinned e planes too shallow for one
};

// An input file of a sample.
struct InputFile {
  std::string role;  // "parameters", "data" (a DATA file, a table, EBSD grains, a map) or "traces"
  std::string path;  // as given
};

// Every constructor throws Error naming the file, line and column of what it cannot use.
class Sample {
 public:
  // The most planes a sample holds, the inversion's limit; every constructor refuses more,
  // a file's at the first row past it.
  static constexpr int kMaxPlanes = 65535;

  Sample() = default;

  // A table of planes (CSV, docs/data-format.md). Grains are numbered from 1 in the
  // order of their first row (group and grain together). Warnings go to warnings(): the
  // reading's and those of `tavrin --check --data-csv` on the planes.
  // columns: (column, header) pairs naming the file's header of any column, as the
  // command line's --columns does, e.g. {{"grain", "Sample grain"}, {"c_trend", "Caz"}}.
  static Sample from_table(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& columns = {});
  // A table held in memory, read as from_table reads a file: text is the whole table and
  // name names it in errors, warnings and the title; the sample has no input file.
  static Sample from_table_text(const std::string& name, const std::string& text,
                                const std::vector<std::pair<std::string, std::string>>& columns = {});
  // An EBSD grain file (docs/data-format.md): each grain's three e planes, the map's axes
  // as map says (X east and Y north by default). Warnings: the reading's and the checks
  // a run makes on the planes. columns: (column, header) pairs naming the file's header
  // of any column, e.g. {{"phi", "Euler 2"}}.
  static Sample from_ebsd(const std::string& path, CrystalFrame crystal, const MapAxes& map = {},
                          const std::vector<std::pair<std::string, std::string>>& columns = {});
  // An EBSD map (.ctf or .ang, by its extension): grains grown from its points, indexed
  // twins joined to their hosts and, when traces names a traces table, the twin traces
  // seen matched to the e planes; each grain gives its three e planes, as from_ebsd does
  // (an e plane left out as too shallow for a trace gives none). map_summary() says what
  // was found; warnings() holds the traces left out.
  static Sample from_ebsd_map(const std::string& path, const std::string& traces = "",
                              const EbsdMapOptions& options = {});
  // The classic pair: PARAMETERS (settings, selection, search record) and DATA (titles,
  // rotation groups, measurements). The planes are those the selection keeps,
  // settings() holds what PARAMETERS says, and warnings() what the data checker of
  // `tavrin --check` finds in both files.
  static Sample from_classic(const std::string& parameters, const std::string& data);
  // Planes in memory; checked (unit vectors, positive identifiers).
  static Sample from_planes(std::vector<Plane> planes, std::string title = "");

  const std::vector<Plane>& planes() const { return planes_; }
  const std::string& title() const { return title_; }
  const std::vector<InputFile>& inputs() const { return inputs_; }
  // The settings the inputs carry (a PARAMETERS file), if any.
  const std::optional<Settings>& settings() const { return settings_; }
  // What the reading accepted but found doubtful, as "FILE:LINE:COLUMN: warning: ...".
  const std::vector<std::string>& warnings() const { return warnings_; }
  // For a sample read from an EBSD map, what the map gave.
  const std::optional<EbsdMapSummary>& map_summary() const { return map_summary_; }

 private:
  std::vector<Plane> planes_;
  std::string title_;
  std::vector<InputFile> inputs_;
  std::optional<Settings> settings_;
  std::vector<std::string> warnings_;
  std::optional<EbsdMapSummary> map_summary_;
  friend struct SampleAccess;
};

}  // namespace tavrin
