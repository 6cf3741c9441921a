// The grains of a map written as a grain file (docs/data-format.md, "EBSD grains"), for a
// person to review, edit and run with `tavrin --ebsd`: grain, phi1, Phi, phi2 (Bunge
// angles, degrees, in the crystal frame the map was read in), e1 to e3 (yes/no), then the
// evidence for each plane (none, indexed, trace, shallow: an untwinned plane left out as
// too shallow for a trace), the grain's area (map units squared), centroid x, y (map
// units) and twinned area fraction per e plane. '#' lines before the header say where it
// comes from and what the map gave.
#pragma once

#include <string>

#include "maps/map_sample.h"

namespace tavrin::maps {

std::string map_grains_table(const MapSample& sample, const std::string& title);

}  // namespace tavrin::maps
