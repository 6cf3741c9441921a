// What each grown grain (a domain of the map, before twins are joined to their hosts)
// holds: its points, area and centroid in map units, its mean orientation and spread.
//
// The mean orientation is the mean of the points' quaternions after each is moved to the
// symmetric equivalent nearest a reference (first the grain's first point, then that
// mean, once more), normalised. The spread is the mean disorientation of the points from
// the first mean (the one the second is taken about), in degrees.
#pragma once

#include <cstdint>
#include <vector>

#include "maps/calcite_symmetry.h"
#include "maps/ebsd_map.h"
#include "maps/grain_growth.h"

namespace tavrin::maps {

struct Domain {
  std::int64_t points = 0;
  std::int64_t first_point = 0;
  double area = 0.0;          // map units squared
  double x = 0.0, y = 0.0;    // centroid, map units
  Quaternion mean{1.0, 0.0, 0.0, 0.0};
  double spread_deg = 0.0;
};

std::vector<Domain> domain_statistics(const EbsdMap& map, const GrainLabels& labels, const CalciteSymmetry& symmetry);

}  // namespace tavrin::maps
