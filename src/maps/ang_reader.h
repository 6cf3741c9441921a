// Reading an EDAX/TSL map (.ang; docs/data-format.md, "EBSD maps"): the '#' header
// ('# Phase N', '# MaterialName', '# Symmetry', '# GRID: SqrGrid|HexGrid', '# XSTEP',
// '# YSTEP', '# NCOLS_ODD', '# NCOLS_EVEN', '# NROWS'), then one line per point: phi1,
// Phi, phi2 in radians, x, y, IQ, CI, phase, and any further columns. CI -1 is not
// indexed. A phase column of 0 in a one-phase map is that phase. The points must lie on
// the header's grid, row after row; what the header leaves out is measured from the
// first rows.
//
// The first fault is thrown as tables::InputError at FILE:LINE:COLUMN; a file that
// cannot be opened as tables::FileError.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "maps/ebsd_map.h"

namespace tavrin::maps {

EbsdMap read_ang(const std::string& file, std::istream& in, std::uint64_t total_bytes = 0,
                 const ReadProgress& progress = {});
EbsdMap read_ang_file(const std::string& path, const ReadProgress& progress = {});
EbsdMap parse_ang(const std::string& file, std::string_view text);

// The Laue class a TSL Symmetry code names (1, 2, 22, 3, 32, 4, 42, 6, 62, 23, 43); "?"
// when unknown.
std::string_view tsl_laue_symbol(int code);

}  // namespace tavrin::maps
