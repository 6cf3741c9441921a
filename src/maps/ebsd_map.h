// An EBSD map as read: its phases, its grid and, per point in the order of the file, the
// orientation (a unit quaternion in single precision, w >= 0; see maps/orientation.h),
// the phase (1 to the number of phases; 0 when the point is not indexed) and the quality
// the format gives (.ctf: MAD in degrees, lower is better; .ang: CI, 0 to 1, higher is
// better). 21 bytes a point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maps/map_grid.h"
#include "maps/orientation.h"

namespace tavrin::maps {

enum class MapFormat { Ctf, Ang };

struct MapPhase {
  int number = 0;            // 1, 2, ... as the header lists them
  std::string name;          // the header's name
  std::string laue_group;    // its symbol ("-3m"), or "code N" for a code not known
  bool trigonal_high = false;  // Laue group -3m, calcite's
  std::int64_t points = 0;   // points indexed as this phase

  // "1 'Calcite' (Laue group -3m)"
  std::string description() const;
};

struct EbsdMap {
  std::string path;
  MapFormat format = MapFormat::Ctf;
  std::string job;                // .ctf JobMode ("Grid", "Interactive"); .ang "Grid"
  std::vector<MapPhase> phases;
  bool is_grid = true;            // false: a list of points (an interactive job)
  MapGrid grid;
  std::vector<QuaternionF> orientation;
  std::vector<std::uint8_t> phase;
  std::vector<float> quality;
  std::int64_t not_indexed = 0;

  std::int64_t points() const { return static_cast<std::int64_t>(phase.size()); }
  // "640 points (2 not indexed), square grid ..., phases: 1 Calcite (-3m)"
  std::string summary() const;
};

// Called as a long read goes on with the share of the input read, 0 to 1.
using ReadProgress = std::function<void(double)>;

}  // namespace tavrin::maps

namespace tavrin::maps {

// Adds a point: its Bunge angles in degrees (any when phase is 0), phase and quality.
void append_point(EbsdMap& map, const tables::BungeAngles& angles, std::uint8_t phase, float quality);
// Room for the points a header announces, bounded by what an input of input_bytes can
// hold (a point takes at least min_line bytes), so that a false header reserves little.
void reserve_points(EbsdMap& map, std::int64_t announced, std::uint64_t input_bytes, std::uint64_t min_line);

}  // namespace tavrin::maps
