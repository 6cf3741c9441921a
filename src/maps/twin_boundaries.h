// Indexed twins: the grown domains joined into grains, each a host with the twin domains
// it holds.
//
// Two neighbouring domains meet along a twin boundary when the misorientation between
// their mean orientations lies within the twin angle (degrees) of the e-twin law of one
// of the e planes of the larger of the two: 180 degrees about that plane's pole. The
// domains linked by twin boundaries form a cluster; in it, the domains whose mean
// orientations lie within the grain angle of one another form one orientation (a host
// cut in pieces by a lamella is one orientation), and the orientation of largest area
// is the host. Every other orientation of the cluster is a twin of the host on e plane
// k when its misorientation to the host is within the twin angle of plane k's law and
// of no other; it is then joined to the host, and plane k counts as twinned. An
// orientation within the twin angle of two planes' laws is ambiguous; one that fits no
// law of the host (a twin of a twin, a stray neighbour) has no host. Both are counted
// and left out.
//
// Domains of fewer points than min_points are set aside before any of this.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "maps/calcite_symmetry.h"
#include "maps/ebsd_map.h"
#include "maps/grain_statistics.h"

namespace tavrin::maps {

struct TwinOptions {
  double grain_angle_deg = 10.0;
  double twin_angle_deg = 5.0;
  std::int64_t min_points = 5;
};

// A grain of the map: its host and the twin domains joined to it.
struct MapGrain {
  Quaternion orientation{1.0, 0.0, 0.0, 0.0};  // the host's mean
  std::int64_t points = 0;                     // host and twins
  double area = 0.0;                           // map units squared, host and twins
  double x = 0.0, y = 0.0;                     // centroid of host and twins
  double spread_deg = 0.0;                     // the host's, area-weighted over its pieces
  std::array<double, 3> twinned_fraction{};    // area of twins on e1, e2, e3 over the grain's
  std::array<bool, 3> indexed_twin{};
  std::int64_t first_point = 0;
};

struct TwinGrouping {
  std::vector<MapGrain> grains;       // in the order of their first point
  std::vector<std::int32_t> grain_of;  // per domain: its grain, or -1 (set aside or left out)
  std::int64_t set_aside = 0;          // domains under min_points
  std::int64_t twin_domains = 0;       // joined to a host
  std::int64_t ambiguous_domains = 0;  // fit more than one e plane
  std::int64_t unhosted_domains = 0;   // fit no host
};

TwinGrouping group_twins(const EbsdMap& map, const GrainLabels& labels, const std::vector<Domain>& domains,
                         const CalciteSymmetry& symmetry, const TwinOptions& options);

}  // namespace tavrin::maps
