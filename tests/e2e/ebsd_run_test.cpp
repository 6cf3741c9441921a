// A run on EBSD grains (--ebsd): the planes placed by the crystal frame and the map's
// axes, no report, and the warnings and errors of a table run at the grains' lines.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

const fs::path kGrains = fs::path(TAVRIN_SOURCE_DIR) / "examples" / "ebsd-inclined-section" / "grains.csv";

// The example's grains were marked from sigma 1 300/30, sigma 3 120/60 in a section
// whose map X is 30/0 and Y 120/60: placed so, the run finds that tensor; on the default
// map it finds another.
TEST(EbsdRun, TheMapAxesPlaceTheGrains) {
  const fs::path dir = scratch_dir("ebsd-run");
  fs::copy_file(kGrains, dir / "grains.csv");
  struct Case {
    std::string options;
    std::string first_line;
    std::string sigma1;
  } cases[] = {
      {"--map-x 30/0 --map-y 120/60", "tavrin 1.4 on GRAINS 'grains.csv', sample 'EBSD grains.csv'\n",
       "  sigma 1              301/31\n"},
      {"--map-x=30/0 --map-y=120/60 --title 'Site 4'", "tavrin 1.4 on GRAINS 'grains.csv', sample 'Site 4'\n",
       "  sigma 1              301/31\n"},
      {"", "tavrin 1.4 on GRAINS 'grains.csv', sample 'EBSD grains.csv'\n", ""},
  };
  for (const Case& c : cases) {
    const RunResult r = run_tavrin(dir, "--ebsd grains.csv --crystal-frame x-a --json r.json " + c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(c.first_line, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("  planes               480 kept: 192 twinned, 288 untwinned\n"), std::string::npos);
    if (c.sigma1.empty()) {
      EXPECT_EQ(r.out.find("  sigma 1              301/31\n"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find(c.sigma1), std::string::npos) << r.out;
    }
    EXPECT_TRUE(fs::exists(dir / "r.json"));
    fs::remove(dir / "r.json");
  }
  fs::remove_all(dir);
}

// Grains 1 and 301 give planes of the same identifiers; a refused angle stops the run
// with nothing written; a file without grains is warned at its header and refused, by the
// check as by the run.
TEST(EbsdRun, WarningsAndErrorsStandAtTheGrainsLines) {
  const fs::path dir = scratch_dir("ebsd-run-warnings");
  const std::string header = "grain,phi1,Phi,phi2,e1,e2,e3\n";
  write_file(dir / "twice.csv", header + "1,220.57,126.12,95.64,0,1,0\n301,120.35,9.03,50.47,1,0,0\n");
  write_file(dir / "refused.csv", header + "1,220.57,126.12,95.64,0,1,0\n2,120.35,200,50.47,1,0,0\n");
  write_file(dir / "empty.csv", "# title: none yet\n" + header);
  const std::string twice =
      "twice.csv:3:1: warning: Plane identifier 301 is also that of grain 1 on line 2; the report will not tell them "
      "apart\n"
      "twice.csv:3:1: warning: Plane identifier 601 is also that of grain 1 on line 2; the report will not tell them "
      "apart\n";
  const std::string empty = "empty.csv:2:1: warning: No twin plane is kept: the inversion needs twinned and untwinned planes\n";
  const std::string refused_empty =
      "empty.csv:2:1: Expected twinned and untwinned planes to invert, found 0 twinned and 0 untwinned\n";
  struct Case {
    std::string arguments;
    int status;
    std::string err;
    std::string out;
  } cases[] = {
      {"--check --ebsd twice.csv", 3, twice, "Checked 'twice.csv': 2 grains, 6 twin planes, 6 kept (2 twinned); 2 warnings\n"},
      {"-q --ntrial 50 --ebsd twice.csv --json r.json", 0, twice, ""},
      {"--ebsd refused.csv --json r.json", 1, "refused.csv:3:10: Expected an angle from 0 to 180 in 'Phi', found '200'\n", ""},
      {"--check --ebsd empty.csv", 1, empty + refused_empty, ""},
      {"--ebsd empty.csv --json r.json", 1, empty + refused_empty, ""},
  };
  for (const Case& c : cases) {
    const RunResult r = run_tavrin(dir, c.arguments + " --crystal-frame x-a");
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    EXPECT_EQ(r.err, c.err) << c.arguments;
    EXPECT_EQ(r.out, c.out) << c.arguments;
    EXPECT_EQ(fs::exists(dir / "r.json"), c.status == 0 && c.arguments.find("r.json") != std::string::npos);
    fs::remove(dir / "r.json");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
