// A synthetic EBSD map of known truth, drawn in memory: Voronoi grains of random
// orientation with in-grain scatter, their e planes twinned under the chosen tensor
// (those of highest resolved shear stress, the share --twinned of all), each twinned
// plane shown as an indexed band (pixels of the twin orientation) or as a thin twin's
// trace only, and pixels left unindexed or given a random orientation.
//
// Frames: the map frame has X along the columns and Y along the rows, Z = X x Y; a
// pixel's x, y are in micrometres. The map is taken as a horizontal section with X
// east, Y north and Z up, so the tensor's geographic axes are the map's. Orientations
// are Bunge angles in degrees in the crystal frame x-a (synth/crystal_orientation.h).
// Trace azimuths in degrees counterclockwise from map X, 0 to 180.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/stress_tensor.h"
#include "synth/axes.h"
#include "synth/crystal_orientation.h"
#include "synth/generator_options.h"

namespace tavrin::synth {

// How a twinned plane shows on the map; an untwinned plane shows nothing. A thin twin on
// a plane too close to the section to show a trace that can be placed is hidden.
enum class TwinShows : std::uint8_t { None, Band, Trace, AmbiguousTrace, Hidden };

enum class PixelKind : std::uint8_t { Absent, Unindexed, Host, Twin, Misindexed };

struct MapGrain {
  int id = 0;                    // from 1, in the order the grains were drawn
  Bunge angles;                  // x-a frame, to 0.0001 degree as written
  Matrix3 g{};
  EPlanes planes;
  double x = 0.0, y = 0.0;       // centroid of its pixels, micrometres
  int pixels = 0;                // pixels of its cell, whatever each shows
  std::array<float, 3> tau{};    // resolved shear stress of e1, e2, e3 (the program's float)
  std::array<bool, 3> twinned{};
  std::array<TwinShows, 3> shows{};
  std::array<int, 3> band_pixels{};       // pixels indexed with each band's twin orientation
  std::array<double, 3> trace_azimuth{};  // of each plane's true trace
  std::array<double, 3> dip{};            // angle between each plane and the section, degrees
};

// A thin twin's trace as written to the traces table.
struct MapTrace {
  int grain = 0;
  int plane = 0;  // 0, 1, 2: e1, e2, e3
  double x = 0.0, y = 0.0;  // a pixel inside the grain, away from its edge when it can be
  double azimuth = 0.0;     // observed: the true azimuth with its noise
  bool ambiguous = false;   // within the tolerance of the traces of two planes steep enough to show one
};

struct EbsdMap {
  MapOptions options;
  Tensor tensor;
  core::StressParameters x{};
  float threshold = 0.0f;  // smallest resolved shear stress of a twinned plane
  int twinned_planes = 0;
  double row_step = 0.0;   // micrometres between rows: the step, or step x sqrt 3 / 2 on a hex grid

  // Per pixel, row by row (index row * columns + column).
  std::vector<std::int32_t> owner;          // grain id, 0 for an absent pixel
  std::vector<PixelKind> kind;
  std::vector<std::array<float, 3>> euler;  // x-a Bunge angles, degrees (indexed pixels)

  std::vector<MapGrain> grains;  // grain id k at index k - 1
  std::vector<MapTrace> traces;

  double pixel_x(int column, int row) const;
  double pixel_y(int row) const { return row * row_step; }
  // False for the last column of the shifted rows of a hex grid.
  bool present(int column, int row) const;
};

// Draws the map of o.map under the tensor and --twinned of o, with seed o.seed.
EbsdMap draw_map(const Options& o);

}  // namespace tavrin::synth
