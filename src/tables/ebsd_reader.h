// Reading an EBSD grain file (docs/data-format.md, "EBSD grains"): a header row, then
// one row per grain with its Bunge Euler angles in degrees and the twin state of each
// of its three e planes. Rejected rows are reported as for tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/calcite_crystal.h"
#include "tables/diagnostics.h"
#include "tables/table_reader.h"

namespace tavrin::tables {

struct EbsdGrain {
  std::int32_t grain = 0;
  BungeAngles angles;                // phi1 and phi2 -360 to 360, Phi 0 to 180
  std::array<bool, 3> twinned = {};  // e1, e2, e3
  int line = 0;
  // Untwinned planes too shallow to the section for a trace to be placed, left out
  // (evidence "shallow"; a map's grains, docs/data-format.md): they give no row.
  std::array<bool, 3> left_out = {};
};

struct EbsdRead {
  std::vector<EbsdGrain> grains;
  std::vector<Diagnostic> warnings;
  Separator separator = Separator::Comma;
  std::string title;  // the "# title:" comment's text; empty when none
  int header_line = 1;  // the line of the header row
};

// The evidence for each e plane's state that a map's grains carry (optional columns
// e1_evidence to e3_evidence): none, indexed, trace, or shallow (an untwinned plane left
// out). A grain file may also carry a map's area, x, y and e1_fraction to e3_fraction,
// which no run reads.
inline constexpr std::array<std::string_view, 4> kEvidenceWords = {"none", "indexed", "trace", "shallow"};

// The columns of a grain file, as '--columns' names them.
inline constexpr std::array<std::string_view, 7> kEbsdColumns = {"grain", "phi1", "phi", "phi2", "e1", "e2", "e3"};

// Throws InputError with one diagnostic per rejected row.
EbsdRead parse_ebsd(std::string_view file, std::string_view text, const TableOptions& options = {});
// Throws FileError when the file cannot be read.
EbsdRead read_ebsd(const std::string& path, const TableOptions& options = {});

}  // namespace tavrin::tables
