// Inputs the run refuses: exit status 1, one diagnostic line naming the file and the
// line, a report of an earlier run left untouched, and what this run wrote kept in
// OUTPUT.incomplete, named on a second line. (The inputs ask enough trials that the
// check before the run has nothing to say.)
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
    // The count of newline characters in OUTPUT.incomplete; a last line without one is not
    // counted.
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
    write_file(dir / "OUTPUT", "report of an earlier run\n");
    const RunResult r = run_tavrin(dir);
    EXPECT_EQ(r.status, 1) << c.name;
    const std::string kept = "Unfinished output kept as 'OUTPUT.incomplete'; 'OUTPUT' is left untouched\n";
    // A diagnostic ending in a newline must be the whole first line of stderr. Without the newline
    // only its prefix is fixed, since the record layer adds its own detail after it.
    if (c.diagnostic.back() == '\n') {
      EXPECT_EQ(r.err, c.diagnostic + kept) << c.name;
    } else {
      EXPECT_EQ(r.err.substr(0, c.diagnostic.size()), c.diagnostic) << c.name;
      // The note on the kept output must be a line of its own, after the diagnostic.
      EXPECT_TRUE(r.err.ends_with("\n" + kept)) << c.name << ": " << r.err;
    }
    EXPECT_EQ(r.report, "report of an earlier run\n") << c.name;
    int lines = 0;
    for (char ch : read_file(dir / "OUTPUT.incomplete")) lines += ch == '\n';
    EXPECT_EQ(lines, c.report_lines) << c.name;
    fs::remove_all(dir);
  }
}

TEST(StoppedRun, AFileThatCannotBeOpenedSaysWhy) {
  struct Case {
    const char* name;
    const char* files;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"missing data", "PARAMETERS missing OUTPUT", "Could not open DATA file 'missing': No such file or directory\n"},
      {"folder as data", "PARAMETERS folder OUTPUT", "Could not open DATA file 'folder': Is a directory\n"},
      {"report named like the data", "PARAMETERS DATA DATA",
       "Could not open OUTPUT file 'DATA': Is the same file as 'DATA' (unit 4)\n"},
      {"report in a missing folder", "PARAMETERS DATA nowhere/OUTPUT",
       "Could not open OUTPUT file 'nowhere/OUTPUT': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const fs::path dir = scratch_dir("unopened");
    // Only the five trials differ from the first test's records; the files fail to open before any
    // record matters.
    write_file(dir / "PARAMETERS", "1 5 90 1 10 0 0\n0 0\n");
    write_file(dir / "DATA", kTitles + kGrain + "  999\n");
    // A folder that the "folder as data" case passes as its DATA argument.
    fs::create_directory(dir / "folder");
    const RunResult r = run_tavrin(dir, c.files);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, c.diagnostic) << c.name;
    // DATA must survive unchanged, and above all in the case whose OUTPUT argument names DATA: the
    // run has to refuse before writing to it.
    EXPECT_EQ(read_file(dir / "DATA"), kTitles + kGrain + "  999\n") << c.name;
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tavrin::e2e
