// One map written as .ctf and as .ang (each as its system writes angles: degrees to four
// decimals, radians to six) gives the same grains, twin states and evidence, and a
// traces table named by position reaches the same e planes in both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "maps/ang_reader.h"
#include "maps/calcite_symmetry.h"
#include "maps/ctf_reader.h"
#include "maps/map_sample.h"

namespace tavrin::maps {
namespace {

// The step is 0.5 in both directions. Columns 0 to 11 hold the left grain and 12 to 23 the right
// one.
constexpr int kRows = 16, kCols = 24;

// Left: a host with a lamella of its e3 twin on rows 6 to 8; right: a grain with no
// indexed twin; row 12, column 3 not indexed.
tables::BungeAngles angles_at(int r, int c) {
  const Quaternion host = from_bunge({20.0, 35.0, 50.0});
  if (c >= 12) return {110.0, 70.0, 5.0};
  if (r >= 6 && r <= 8) {
    // Twin law 2 is applied to the host quaternion from the left and normalized before conversion
    // back to Bunge angles.
    return to_bunge(normalized(multiply(CalciteSymmetry(tables::CrystalFrame::XAlongA).twin_law(2), host)));
  }
  return {20.0, 35.0, 50.0};
}

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Lines end in CRLF and fields are separated by tabs. The unindexed point is written as phase 0
// with zero angles.
std::string ctf_text() {
  std::string s = "Channel Text File\r\nJobMode\tGrid\r\nXCells\t" + std::to_string(kCols) + "\r\nYCells\t" +
                  std::to_string(kRows) + "\r\nXStep\t0.5\r\nYStep\t0.5\r\nPhases\t1\r\n"
                  "4.99;4.99;17.061\t90;90;120\tCalcite\t7\t167\r\n"
                  "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\r\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const bool indexed = !(r == 12 && c == 3);
      const tables::BungeAngles a = angles_at(r, c);
      s += std::string(indexed ? "1" : "0") + "\t" + fixed(0.5 * c, 4) + "\t" + fixed(0.5 * r, 4) + "\t8\t0\t" +
           fixed(indexed ? a.phi1_deg : 0, 4) + "\t" + fixed(indexed ? a.Phi_deg : 0, 4) + "\t" +
           fixed(indexed ? a.phi2_deg : 0, 4) + "\t0.5\t150\t200\r\n";
    }
  }
  return s;
}

// Angles are converted to radians with six decimals. The unindexed point keeps its real angles and
// is marked only by a confidence index of -1, not by its angles or phase.
std::string ang_text() {
  const double rad = 3.14159265358979323846 / 180.0;
  std::string s = "# Phase 1\n# MaterialName Calcite\n# Symmetry 32\n# GRID: SqrGrid\n# XSTEP: 0.5\n# YSTEP: 0.5\n"
                  "# NCOLS_ODD: " + std::to_string(kCols) + "\n# NCOLS_EVEN: " + std::to_string(kCols) +
                  "\n# NROWS: " + std::to_string(kRows) + "\n";
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const bool indexed = !(r == 12 && c == 3);
      const tables::BungeAngles a = angles_at(r, c);
      s += fixed(a.phi1_deg * rad, 6) + " " + fixed(a.Phi_deg * rad, 6) + " " + fixed(a.phi2_deg * rad, 6) + " " +
           fixed(0.5 * c, 5) + " " + fixed(0.5 * r, 5) + " 900.0 " + (indexed ? "0.800" : "-1") + " 1 0 0.5\n";
    }
  }
  return s;
}

TEST(MapFormats, BothFormatsOfOneMapGiveTheSameSample) {
  MapOptions o;
  o.crystal = tables::CrystalFrame::XAlongA;
  // A trace seen in the right grain, named by its position.
  const TracesRead traces = parse_traces("t.csv", "x,y,azimuth\n9,1,0\n");
  const MapSample c = map_sample(parse_ctf("m.ctf", ctf_text()), &traces, o);
  const MapSample a = map_sample(parse_ang("m.ang", ang_text()), &traces, o);
  ASSERT_EQ(c.rows.size(), 2U);
  ASSERT_EQ(a.rows.size(), c.rows.size());
  const CalciteSymmetry s(tables::CrystalFrame::XAlongA);
  for (std::size_t g = 0; g < c.rows.size(); ++g) {
    EXPECT_EQ(a.rows[g].grain.twinned, c.rows[g].grain.twinned) << g;
    EXPECT_EQ(a.rows[g].grain.left_out, c.rows[g].grain.left_out) << g;
    EXPECT_EQ(a.rows[g].evidence, c.rows[g].evidence) << g;
    EXPECT_EQ(a.rows[g].points, c.rows[g].points) << g;
    // Degrees rounded to four decimals and radians rounded to six differ slightly, so the angles
    // are compared by their disorientation under calcite symmetry, which must stay below 1e-3
    // degrees.
    EXPECT_LT(s.disorientation_deg(from_bunge(a.rows[g].grain.angles), from_bunge(c.rows[g].grain.angles)), 1e-3);
  }
  // Slot 2 is the twin law used for the lamella on rows 6 to 8.
  EXPECT_EQ(c.rows[0].evidence[2], Evidence::Indexed);
  // 12 columns by 16 rows, less the unindexed point at row 12, column 3, which lies in the left
  // grain. The lamella points count toward the host.
  EXPECT_EQ(c.rows[0].points, 12 * 16 - 1);
  // The single trace falls into exactly one of the three outcomes.
  EXPECT_EQ(c.counts.traces_matched + c.counts.traces_unmatched + c.counts.traces_ambiguous, 1);
  EXPECT_EQ(a.counts.traces_matched, c.counts.traces_matched);
  EXPECT_TRUE(c.crystal_by_default == false && a.crystal == c.crystal);
}

TEST(MapFormats, ACtfTakesXAStarByDefaultAndAnAngNeedsAFrame) {
  // With no options given, a .ctf map falls back to XAlongAStar and marks the frame as taken by
  // default.
  const MapSample c = map_sample(parse_ctf("m.ctf", ctf_text()), nullptr, {});
  EXPECT_TRUE(c.crystal_by_default);
  EXPECT_EQ(c.crystal, tables::CrystalFrame::XAlongAStar);
  // If no InputError is thrown, ADD_FAILURE makes the test fail. If one is thrown, its message
  // must name the --crystal-frame option.
  try {
    map_sample(parse_ang("m.ang", ang_text()), nullptr, {});
    ADD_FAILURE() << "A .ang map was taken without its crystal frame";
  } catch (const tables::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("--crystal-frame"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tavrin::maps
