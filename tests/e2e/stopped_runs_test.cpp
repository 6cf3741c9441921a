// Inputs the run refuses: exit status 1, one diagnostic line naming the file and the
// line, and the report keeps what it had received. (The inputs ask enough trials that
// the check before the run has nothing to say.)
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

const std::string kTitles = "T\n\n\n\n\n\n\n\n\n\n";
const std::string kGrain = "0       0    0    0\n    0   90         0    1\n    0   64         0    1    M\n";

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
      {"selection list past its capacity", "1 10000 90 1 10 0 0\n1 501\n", kTitles + kGrain + "  999\n",
       "Selection list longer than 500 identifiers in file 'PARAMETERS' at line 2 (unit 3): found '501'\n", 14},
      {"letter in a numeric field", "1 10000 90 1 10 0 0\n0 0\n", kTitles + kGrain + "   1x   64         0    1    M\n  999\n",
       "Illegal character in numeric input in file 'DATA' at line 14 (unit 4)", 19},
      {"no end record", "1 10000 90 1 10 0 0\n0 0\n", kTitles + kGrain,
       "Attempt to read past end of file in file 'DATA' at line 14 (unit 4)", 19},
      {"twin plane of zero identifier", "1 10000 90 1 10 0 0\n0 0\n", kTitles + kGrain + "    0   64         0    0    M\n  999\n",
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
