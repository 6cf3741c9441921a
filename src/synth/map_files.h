// The files of a synthetic EBSD map (tavrin-synth --ebsd-map OUT):
//   OUT.ctf         Oxford channel text file, Euler angles in degrees, crystal frame
//                   x-astar (X along a*), square or hexagonal grid;
//   OUT.ang         EDAX/TSL file, the same pixels, angles in radians, crystal frame x-a
//                   (X along a);
//   OUT-traces.csv  the thin twins' traces: a point inside the grain (x, y, micrometres)
//                   and the azimuth, degrees counterclockwise from map X;
//   OUT-truth.csv   per grain its centroid, orientation, and each e plane's resolved shear
//                   stress, twin state and how it shows, with the tensor and threshold;
//   OUT-grains.csv  the true grains as the EBSD grains table (crystal frame x-a) that
//                   'tavrin --ebsd' reads.
// Lines of the map files end in CR LF, as the systems that export them write them.
#pragma once

#include <string>

#include "records/whole_files.h"
#include "synth/ebsd_map.h"
#include "synth/generator_options.h"

namespace tavrin::synth {

// Each file's text, handed to put in pieces of about a megabyte.
void write_ctf(const EbsdMap& map, std::uint64_t seed, const records::PieceSink& put);
void write_ang(const EbsdMap& map, std::uint64_t seed, const records::PieceSink& put);
std::string traces_text(const EbsdMap& map);
std::string truth_text(const Options& o, const EbsdMap& map);
std::string grains_text(const EbsdMap& map);

// The five files, all or none. Throws SynthError on failure.
void write_map_files(const Options& o, const EbsdMap& map);

}  // namespace tavrin::synth
