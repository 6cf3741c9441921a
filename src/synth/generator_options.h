// What a synthetic data set is made of: the tensor (and a second event's), the grains,
// the marking and its realism, and the search settings written to PARAMETERS. The
// command line of tavrin-synth fills it; the studies and tests fill it directly.
//
// Directions: azimuth in degrees clockwise from north, plunge in degrees downward.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::synth {

// The grid of a synthetic EBSD map: square, or hexagonal with every second row shifted by
// half a step.
enum class MapGrid { Square, Hex };

// A synthetic EBSD map (tavrin-synth --ebsd-map): its size and grid, the grains'
// in-grain scatter, how the twins show, and the pixels lost or wrongly indexed. Sizes in
// pixels, the step in micrometres, angles in degrees, shares from 0 to 1.
struct MapOptions {
  std::string prefix;  // OUT of OUT.ctf, OUT.ang, OUT-traces.csv, OUT-truth.csv, OUT-grains.csv
  int columns = 200, rows = 200;
  double step_um = 1.0;
  MapGrid grid = MapGrid::Square;
  double scatter_deg = 0.0;     // spread of a grain's orientations: its lattice bent smoothly
  double pixel_noise_deg = 0.0; // standard deviation of each pixel's own turn
  double thick = 0.5;           // share of the twinned planes drawn as indexed bands
  int twin_width = 3;           // width of a band, pixels
  double trace_noise_deg = 0.5; // standard deviation of a thin twin's trace azimuth
  double trace_angle_deg = 5.0; // a trace within this of two planes' traces is ambiguous
  double min_trace_dip_deg = 15.0;  // a plane closer than this to the section shows no trace
  double unindexed = 0.0;       // share of pixels left unindexed
  double misindexed = 0.0;      // share of pixels given a random orientation
};

// How two events mark the planes: both act on every grain (a plane is twinned when
// either stress twinned it), or the grains form two populations, each twinned by its
// own stress alone.
enum class EventsModel { Both, Populations };

struct Options {
  // The tensor: azimuth and plunge of sigma 1 and sigma 3 (degrees), and R.
  double sigma1_az = 0.0, sigma1_pl = 0.0;
  double sigma3_az = 0.0, sigma3_pl = 0.0;
  double ratio = 0.0;
  std::string sigma1_text, sigma3_text;  // as typed, for messages

  // A second deformation event, when --sigma1-b, --sigma3-b and --ratio-b are given:
  // its tensor, how the two events share the grains, and how much the second twins.
  bool second_event = false;
  double sigma1_b_az = 0.0, sigma1_b_pl = 0.0;
  double sigma3_b_az = 0.0, sigma3_b_pl = 0.0;
  double ratio_b = 0.0;
  std::string sigma1_b_text, sigma3_b_text;
  EventsModel events_model = EventsModel::Both;
  std::optional<double> twinned_b;  // fraction the second event twins; default: twinned
  double population_b = 0.5;       // share of the grains in the second population

  double effective_twinned_b() const { return twinned_b ? *twinned_b : twinned; }

  std::string out_dir;

  // A map instead of DATA: set when map.prefix is not empty.
  MapOptions map;

  // Grains: drawn at random, or taken from an existing DATA file.
  int grains = 100;
  std::string grains_from;

  double twinned = 0.4;     // fraction of planes marked twinned (by the first event, with two)
  double noise_deg = 0.0;   // spread of the measurement error
  double flip = 0.0;        // fraction of planes misclassified
  int planes_per_grain = 3;
  int groups = 1;
  std::uint64_t seed = 1;

  // Settings of the mode 1 search written to PARAMETERS.
  int ntrial = 10000;
  std::optional<int> ipct;  // default: 100 for clean data, 90 otherwise
  int maxit = 300;

  // The words of the command line, for the DATA titles.
  std::vector<std::string> words;

  // The percentage written to PARAMETERS.
  int effective_ipct() const;
};

}  // namespace tavrin::synth
