// Reading an Oxford Channel Text File (.ctf) map (docs/data-format.md, "EBSD maps"): the
// header (JobMode, XCells, YCells, XStep, YStep, Phases and one line per phase: lattice,
// angles, name, Laue class), the column line (Phase X Y Bands Error Euler1 Euler2 Euler3
// MAD BC BS; the columns are found by name), then one line per point, Euler angles in
// degrees, phase 0 not indexed. A Grid job's points must lie on the grid the header
// announces, row after row; any other job is a list of points.
//
// The first fault is thrown as tables::InputError at FILE:LINE:COLUMN; a file that
// cannot be opened as tables::FileError.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "maps/ebsd_map.h"

namespace tavrin::maps {

EbsdMap read_ctf(const std::string& file, std::istream& in, std::uint64_t total_bytes = 0,
                 const ReadProgress& progress = {});
EbsdMap read_ctf_file(const std::string& path, const ReadProgress& progress = {});
EbsdMap parse_ctf(const std::string& file, std::string_view text);

// The Laue class an Oxford phase line codes (1 to 11), as its symbol; "?" when unknown.
std::string_view oxford_laue_symbol(int code);

}  // namespace tavrin::maps
