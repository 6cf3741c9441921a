// Small input sets whose whole report was checked by hand, and runs that must stop.
//
// fixed-tensor: search mode 5 with sigma 1 east, sigma 3 vertical and R = 0.5, so the
//   Euler angles are all 0 and the principal axes are x, y, z. One twinned plane under
//   a vertical c axis carries shear stress 0.394 and is the threshold plane ("1" in the
//   first diagram, not "2"); the two untwinned planes carry 0.197 and -0.197, so the
//   misfit is 0 and the one optimizer trial cannot improve it: both reports are equal.
//   The north axis is printed with direction 180 (its east component is -0) and the
//   vertical axis with direction 0.
// selection-list: the same data with nsel = 2 and 19 identifiers over two PARAMETERS
//   lines: the list is echoed on one line after the keep message, the listed twinned
//   plane and every untwinned plane stay, and the rest of the report is unchanged.
// keep-empty-list: nsel = 2 with an empty list removes every plane: one empty list line,
//   counts 0, empty identifier lines, an empty final listing and diagrams without marks.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

class HandCheckedReport : public ::testing::TestWithParam<const char*> {};

TEST_P(HandCheckedReport, IsReproducedByteForByte) {
  const fs::path ref = fs::path(TAVRIN_TEST_DATA) / "e2e" / "fixtures" / GetParam();
  const fs::path dir = scratch_dir(std::string("hand-") + GetParam());
  fs::copy_file(ref / "PARAMETERS", dir / "PARAMETERS");
  fs::copy_file(ref / "DATA", dir / "DATA");
  const RunResult r = run_tavrin(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string diff = first_difference(read_file(ref / "OUTPUT"), r.report);
  EXPECT_TRUE(diff.empty()) << GetParam() << ": " << diff;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sets, HandCheckedReport,
                         ::testing::Values("fixed-tensor", "selection-list", "keep-empty-list"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (auto& c : n) if (c == '-') c = '_';
                           return n;
                         });

const std::string kTitles = "T\n\n\n\n\n\n\n\n\n\n";
const std::string kGrain = "0       0    0    0\n    0   90         0    1\n    0   64         0    1    M\n";

// Inputs the run refuses: exit status 1, one diagnostic line naming the file and line,
// and the report keeps what it had received.
TEST(StoppedRun, DiagnosticAndPartialReport) {
  struct Case {
    const char* name;
    std::string parameters;
    std::string data;
    std::string diagnostic;  // whole, or the record layer's up to its detail
    int report_lines;
  };
  const Case cases[] = {
      {"no search trial", "1 0 90 1 10 0 0\n0 0\n", kTitles + kGrain + "  999\n",
       "Number of search trials must be at least 1 in file 'PARAMETERS' at line 1 (unit 3): found '0'\n", 10},
      {"selection list past its capacity", "1 5 90 1 10 0 0\n1 501\n", kTitles + kGrain + "  999\n",
       "Selection list longer than 500 identifiers in file 'PARAMETERS' at line 2 (unit 3): found '501'\n", 14},
      {"letter in a numeric field", "1 5 90 1 10 0 0\n0 0\n", kTitles + kGrain + "   1x   64         0    1    M\n  999\n",
       "Illegal character in numeric input in file 'DATA' at line 14 (unit 4)", 19},
      {"no end record", "1 5 90 1 10 0 0\n0 0\n", kTitles + kGrain,
       "Attempt to read past end of file in file 'DATA' at line 14 (unit 4)", 19},
      {"twin plane of zero identifier", "1 5 90 1 10 0 0\n0 0\n", kTitles + kGrain + "    0   64         0    0    M\n  999\n",
       "Twin-plane identifier must be positive in file 'DATA' at line 14 (unit 4): found '0' from '    0   64         0    0    M'\n",
       19},
  };
  for (const auto& c : cases) {
    const fs::path dir = scratch_dir("stopped");
    write_file(dir / "PARAMETERS", c.parameters);
    write_file(dir / "DATA", c.data);
    const RunResult r = run_tavrin(dir);
    EXPECT_EQ(r.status, 1) << c.name;
    if (c.diagnostic.back() == '\n') {
      EXPECT_EQ(r.err, c.diagnostic) << c.name;
    } else {
      EXPECT_EQ(r.err.substr(0, c.diagnostic.size()), c.diagnostic) << c.name;
    }
    int lines = 0;
    for (char ch : r.report) lines += ch == '\n';
    EXPECT_EQ(lines, c.report_lines) << c.name;
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tavrin::e2e
