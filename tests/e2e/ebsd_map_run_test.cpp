// A run on an EBSD map (--ebsd-map): what the map gave is printed before the summary; a
// faulty map, a map without calcite and a .ang map without its crystal frame stop the
// run with nothing written.
#include <gtest/gtest.h>

#include <cstdio>

#include "maps/calcite_symmetry.h"
#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

// Four grains in the quarters of a 20 x 20 map, each crossed by a lamella of its twin
// on a different e plane, in the x-astar frame a .ctf takes by default.
std::string quarters_ctf() {
  // The twin laws are taken in the x-astar frame, the frame a .ctf map is read in by default, so
  // the lamellae are built in the frame the run will use.
  const maps::CalciteSymmetry s(tables::CrystalFrame::XAlongAStar);
  const tables::BungeAngles hosts[4] = {{20, 35, 50}, {110, 70, 5}, {250, 120, 80}, {330, 20, 10}};
  // The header takes 9 lines, including the phase and column lines, and announces 20 x 20 = 400
  // points; the faults test relies on both counts.
  std::string text = "Channel Text File\nJobMode\tGrid\nXCells\t20\nYCells\t20\nXStep\t1\nYStep\t1\nPhases\t1\n"
                     "4.99;4.99;17.061\t90;90;120\tCalcite\t7\t167\n"
                     "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\n";
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 20; ++c) {
      // The quarter index: rows 10 to 19 add 2 and columns 10 to 19 add 1, so r = 12, c = 3 gives
      // grain 2.
      const int g = (r >= 10 ? 2 : 0) + (c >= 10 ? 1 : 0);
      tables::BungeAngles a = hosts[g];
      // Rows 4, 5, 14 and 15 form a two-row lamella in grains 0 to 2, each under its own twin law.
      // Grain 3 stays untwinned, so the run should find 3 twin domains.
      if (r % 10 >= 4 && r % 10 <= 5 && g < 3) {
        // The twinned orientation is the twin law's matrix times the host's matrix, normalized and
        // turned back into Bunge angles.
        a = maps::to_bunge(maps::normalized(maps::multiply(s.twin_law(g), maps::from_bunge(a))));
      }
      char line[160];
      // X is the column and Y is the row, so points run row by row.
      std::snprintf(line, sizeof line, "1\t%d\t%d\t8\t0\t%.4f\t%.4f\t%.4f\t0.4\t150\t200\n", c, r, a.phi1_deg,
                    a.Phi_deg, a.phi2_deg);
      text += line;
    }
  }
  return text;
}

TEST(EbsdMapRun, AMapIsInvertedAndWhatItGaveIsPrinted) {
  const fs::path dir = scratch_dir("ebsd-map-run");
  write_file(dir / "m.ctf", quarters_ctf());
  const RunResult r = run_tavrin(dir, "--ebsd-map m.ctf --ntrial 200 --json r.json");
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind at position 0 returns 0 only when the output begins with this line.
  EXPECT_EQ(r.out.rfind("tavrin 1.4 on MAP 'm.ctf', sample 'EBSD map m.ctf'\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("crystal frame x-astar (X along a*, Y along b, Z along c), the .ctf default"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  map grains           4 used of 4 found, 0 set aside; 3 twin domains joined, 0 ambiguous, "
                       "0 without a host\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  map e planes         3 twinned by indexed twins, 0 by traces; traces 0 matched, 0 ambiguous, "
                       "0 unmatched\n"),
            std::string::npos)
      << r.out;
  const std::string json = read_file(dir / "r.json");
  EXPECT_NE(json.find("\"grains\": {\n      \"found\": 4,"), std::string::npos) << json;
  // Four grains with three e planes each give 12 planes, and only the three lamella planes are
  // twinned.
  EXPECT_NE(r.out.find("  planes               12 kept: 3 twinned, 9 untwinned\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "r.json"));
  fs::remove_all(dir);
}

TEST(EbsdMapRun, AFaultyOrForeignMapStopsTheRunWithNothingWritten) {
  const fs::path dir = scratch_dir("ebsd-map-faults");
  const std::string map = quarters_ctf();
  std::size_t cut = 0;
  for (int line = 0; line < 9 + 150; ++line) cut = map.find('\n', cut) + 1;  // the header and 150 points
  write_file(dir / "cut.ctf", map.substr(0, cut));
  // This one-point .ang map is refused only because it has no --crystal-frame option.
  write_file(dir / "m.ang", "# Phase 1\n# MaterialName Calcite\n# Symmetry 32\n# GRID: SqrGrid\n# XSTEP: 1\n"
                            "# YSTEP: 1\n# NCOLS_ODD: 1\n# NCOLS_EVEN: 1\n# NROWS: 1\n0 0 0 0 0 900 0.9 1\n");
  fs::copy_file(fs::path(TAVRIN_EBSD_MAPS_DIR) / "DC06_2uniax.ang", dir / "iron.ang");
  struct Case {
    std::string arguments, err;
  } cases[] = {
      {"--ebsd-map cut.ctf", "cut.ctf:160:1: The map ends after 150 of the 400 points its header announces\n"},
      {"--ebsd-map iron.ang --crystal-frame x-a",
       "iron.ang:1:1: The map holds no calcite phase (choose one of Laue group -3m with '--phase'); its phases: 1 "
       "'Iron (Alpha)' (Laue group m-3m)\n"},
      {"--ebsd-map m.ang", "m.ang:1:1: Missing option '--crystal-frame' (x-a or x-astar): a .ang map does not say which "
                           "its Euler angles use\n"},
      {"--ebsd-map m.txt", "Expected an EBSD map ending in '.ctf' or '.ang', found 'm.txt'\n"},
  };
  // Each refusal must exit with status 1, give exactly one diagnostic, print nothing to standard
  // output and leave no JSON file.
  for (const Case& c : cases) {
    const RunResult r = run_tavrin(dir, c.arguments + " --json r.json");
    EXPECT_EQ(r.status, 1) << c.arguments;
    EXPECT_EQ(r.err, c.err) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_FALSE(fs::exists(dir / "r.json")) << c.arguments;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
