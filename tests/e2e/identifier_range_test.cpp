// Identifiers grow by 300 with every repeat of a grain number: millions of repeats would
// take them past 32 bits. The run stops at the record where that happens, naming it.
#include <gtest/gtest.h>

#include <fstream>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

TEST(IdentifierRange, RepeatPast32BitsStopsAtItsLine) {
  const fs::path dir = scratch_dir("identifier-range");
  // Only plane 5 is kept: the twinned planes of grain 1, repeated, are read and left out.
  write_file(dir / "PARAMETERS", "1 10000 100 7 300 0 0\n2 1\n  5\n");
  {
    std::ofstream data(dir / "DATA", std::ios::binary);
    data << "T\n\n\n\n\n\n\n\n\n\n0       0    0    0\n    0   90         0    1\n";
    // Repeat k has identifier 1 + 300 k: 7158278 still fits, 7158279 does not.
    const std::string plane = "    0   64         0    1    M\n";
    std::string block;
    for (int k = 0; k < 10000; ++k) block += plane;
    for (int k = 0; k < 716; ++k) data << block;
  }
  const RunResult r = run_tavrin(dir, "-q PARAMETERS DATA OUTPUT");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Built identifier beyond 2147483647 in file 'DATA' at line 7158292 (unit 4): found repeat 7158279 in group 0 "
            "of '    0   64         0    1    M'\n"
            "Unfinished output kept as 'OUTPUT.incomplete'; 'OUTPUT' is left untouched\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
