// Growing grains on an EBSD map: two neighbouring points (map_grid.h: 4 neighbours on a
// square grid, 6 on a hexagonal one) belong to one grain when both are usable and their
// disorientation under calcite's symmetry is at most the grain angle (degrees). Grains
// are the connected sets of points so joined, found by union-find.
#pragma once

#include <cstdint>
#include <vector>

#include "maps/calcite_symmetry.h"
#include "maps/ebsd_map.h"

namespace tavrin::maps {

struct GrainLabels {
  // Per point, its grain (0, 1, ... numbered in the order of each grain's first point),
  // or -1 for a point not used.
  std::vector<std::int32_t> label;
  std::int32_t grains = 0;
};

// usable: per point, whether it takes part (the chosen phase, indexed, of good quality).
GrainLabels grow_grains(const EbsdMap& map, const std::vector<bool>& usable, const CalciteSymmetry& symmetry,
                        double grain_angle_deg);

}  // namespace tavrin::maps
