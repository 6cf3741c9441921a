// From EBSD grains to table rows in the geographic frame: each grain gives three rows,
// e1, e2 and e3 in that order (but the planes it leaves out), with its c axis and the pole of the plane, both on their
// downward ends.
//
// The map frame is the frame of the Euler angles (X, Y on the section, Z = X x Y). The
// thin section's orientation says where the map's X and Y point in geography (trend and
// plunge of each, x east, y north, z up); by default X east and Y north, Z up.
#pragma once

#include <span>
#include <vector>

#include "tables/calcite_crystal.h"
#include "tables/directions.h"
#include "tables/ebsd_reader.h"
#include "tables/twin_rows.h"

namespace tavrin::tables {

struct MapFrame {
  Vec3 x{1.0, 0.0, 0.0};
  Vec3 y{0.0, 1.0, 0.0};
  Vec3 z{0.0, 0.0, 1.0};
};

// How far from perpendicular a map's X and Y may be, in degrees, before they are refused.
inline constexpr double kMapSquarenessDeg = 0.5;

// The frame whose X is the line (x_trend, x_plunge) on the end it names and whose Y is
// (y_trend, y_plunge) made exactly perpendicular to X; Z completes the right-handed set.
MapFrame map_frame(const TrendPlunge& x, const TrendPlunge& y);

// Geographic vector of a vector in map coordinates.
Vec3 geographic(const Vec3& map, const MapFrame& frame);

std::vector<TwinRow> ebsd_rows(std::span<const EbsdGrain> grains, CrystalFrame crystal, const MapFrame& map);

}  // namespace tavrin::tables
