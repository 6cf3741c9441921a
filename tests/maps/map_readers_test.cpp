// The .ctf and .ang readers on small hand-made maps: what they keep of a good file, and
// the place and reason of each fault.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "maps/ang_reader.h"
#include "maps/ctf_reader.h"
#include "tables/diagnostics.h"

namespace tavrin::maps {
namespace {

// A 3 x 2 calcite map; rows are the lines after the column line.
std::string ctf(const std::string& rows, const std::string& cells = "XCells\t3\nYCells\t2\n") {
  return "Channel Text File\nPrj\tsmall\nJobMode\tGrid\n" + cells +
         "XStep\t0.5\nYStep\t0.5\nPhases\t1\n4.99;4.99;17.061\t90;90;120\tCalcite\t7\t167\n"
         "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS\n" +
         rows;
}
// The six points are in row order with X varying fastest. The third has phase 0, so it is the one
// not indexed. The fourth has a MAD of 1.6, which the reader keeps as quality[3].
const std::string kCtfRows =
    "1\t0\t0\t8\t0\t10\t20\t30\t0.4\t150\t200\n"
    "1\t0.5\t0\t8\t0\t10\t20\t30\t0.4\t150\t200\n"
    "0\t1\t0\t0\t3\t0\t0\t0\t0\t20\t30\n"
    "1\t0\t0.5\t8\t0\t10\t20\t30\t1.6\t150\t200\n"
    "1\t0.5\t0.5\t8\t0\t10\t20\t30\t0.4\t150\t200\n"
    "1\t1\t0.5\t8\t0\t10\t20\t30\t0.4\t150\t200\n";

// The same map as .ang (angles in radians); CI -1 marks the point not indexed.
std::string ang(const std::string& rows, const std::string& grid = "# NCOLS_ODD: 3\n# NCOLS_EVEN: 3\n# NROWS: 2\n") {
  return "# Phase 1\n# MaterialName  \tCalcite\n# Symmetry              32\n#\n# GRID: SqrGrid\n"
         "# XSTEP: 0.5\n# YSTEP: 0.5\n" +
         grid + "#\n" + rows;
}
// The angles in the first two fields are the .ctf's 10, 20 and 30 degrees, rounded to five
// decimals in radians. The seventh field becomes quality: 0.05 in the fourth point.
const std::string kAngRows =
    "0.17453 0.34907 0.52360 0.0 0.0 900 0.9 1 1 0.5\n"
    "0.17453 0.34907 0.52360 0.5 0.0 900 0.9 1 1 0.5\n"
    "12.566 12.566 12.566 1.0 0.0 100 -1 1 1 0.5\n"
    "0.17453 0.34907 0.52360 0.0 0.5 900 0.05 1 1 0.5\n"
    "0.17453 0.34907 0.52360 0.5 0.5 900 0.9 1 1 0.5\n"
    "0.17453 0.34907 0.52360 1.0 0.5 900 0.9 1 1 0.5\n";

TEST(MapReaders, BothFormatsKeepTheSamePointsPhasesAndGrid) {
  const EbsdMap c = parse_ctf("small.ctf", ctf(kCtfRows));
  const EbsdMap a = parse_ang("small.ang", ang(kAngRows));
  for (const EbsdMap* m : {&c, &a}) {
    EXPECT_EQ(m->points(), 6);
    EXPECT_EQ(m->not_indexed, 1);
    ASSERT_EQ(m->phases.size(), 1U);
    EXPECT_EQ(m->phases[0].name, "Calcite");
    EXPECT_TRUE(m->phases[0].trigonal_high);
    EXPECT_EQ(m->grid.rows, 2);
    EXPECT_EQ(m->grid.cols_even, 3);
    EXPECT_FALSE(m->grid.hexagonal);
    EXPECT_EQ(m->phase[2], 0);
    EXPECT_EQ(m->phase[4], 1);
  }
  // The two readers keep different columns as quality: the .ctf MAD (1.6) and the .ang seventh
  // field (0.05).
  EXPECT_FLOAT_EQ(c.quality[3], 1.6F);
  EXPECT_FLOAT_EQ(a.quality[3], 0.05F);
  // The tolerance absorbs the five-decimal rounding of the radians, so degrees and radians must
  // yield the same quaternion components.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.orientation[0][k], a.orientation[0][k], 1e-5) << k;
}

// The rows hold 3, 2 and 3 points. The short middle row starts half a step in X and sits 0.866 up,
// giving 8 pixels in all.
TEST(MapReaders, AHexagonalGridShiftsItsOddRows) {
  const std::string rows =
      "0 0 0 0.0 0.0 9 0.9 1\n0 0 0 1.0 0.0 9 0.9 1\n0 0 0 2.0 0.0 9 0.9 1\n"
      "0 0 0 0.5 0.866 9 0.9 1\n0 0 0 1.5 0.866 9 0.9 1\n"
      "0 0 0 0.0 1.732 9 0.9 1\n0 0 0 1.0 1.732 9 0.9 1\n0 0 0 2.0 1.732 9 0.9 1\n";
  const std::string header = "# Phase 1\n# MaterialName Calcite\n# Symmetry 32\n# GRID: HexGrid\n# XSTEP: 1\n"
                             "# YSTEP: 0.866025\n# NCOLS_ODD: 3\n# NCOLS_EVEN: 2\n# NROWS: 3\n";
  const EbsdMap m = parse_ang("hex.ang", header + rows);
  EXPECT_TRUE(m.grid.hexagonal);
  EXPECT_EQ(m.grid.pixels(), 8);
  int pairs = 0;
  // Only the number of calls is counted. A pair visited from both sides would push the count past
  // 13.
  for_each_neighbour_pair(m.grid, [&](std::int64_t, std::int64_t) { ++pairs; });
  // 2 + 1 + 2 along the rows, 4 + 4 between them.
  EXPECT_EQ(pairs, 13);
}

// The name becomes the test's name. The line and column are where the reader must report the
// fault. The reason only has to appear somewhere in the message.
struct Fault {
  const char* name;
  bool ctf_format;
  std::string text;
  int line, column;
  const char* reason;
};

class MapReaderFaults : public ::testing::TestWithParam<Fault> {};

// Each bad file must throw exactly one diagnostic. A file that parses without throwing is a
// failure of its own.
TEST_P(MapReaderFaults, NameTheirLineColumnAndReason) {
  const Fault& f = GetParam();
  try {
    if (f.ctf_format) parse_ctf("m.ctf", f.text);
    else parse_ang("m.ang", f.text);
    ADD_FAILURE() << "Taken";
  } catch (const tables::InputError& e) {
    ASSERT_EQ(e.errors().size(), 1U);
    const records::Diagnostic& d = e.errors()[0];
    EXPECT_EQ(d.line, f.line) << d.text();
    EXPECT_EQ(d.column, f.column) << d.text();
    EXPECT_NE(d.message.find(f.reason), std::string::npos) << d.text();
  }
}

// This replaces only the first occurrence. If from is absent, find gives npos and
// std::string::replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapReaderFaults,
    ::testing::Values(
        Fault{"CtfTruncated", true, ctf(kCtfRows.substr(0, kCtfRows.rfind("1\t0.5\t0.5"))), 15, 1,
              "The map ends after 4 of the 6 points"},
        Fault{"CtfFewerFields", true, ctf(replaced(kCtfRows, "0\t20\t30\n1\t0\t0.5", "0\n1\t0\t0.5")), 13, 1,
              "Expected 11 fields as on line 11, found 9"},
        Fault{"CtfNotANumber", true, ctf(replaced(kCtfRows, "10\t20\t30\t0.4\t150\t200\n1\t0.5", "1O\t20\t30\t0.4\t150\t200\n1\t0.5")),
              11, 11, "Expected a number in 'Euler1', found '1O'"},
        Fault{"CtfNanAngle", true, ctf(replaced(kCtfRows, "\t20\t30\t1.6", "\tnan\t30\t1.6")), 14, 16,
              "Expected a finite number in 'Euler2', found 'nan'"},
        Fault{"CtfOffTheGrid", true, ctf(replaced(kCtfRows, "1\t0.5\t0.5", "1\t0.7\t0.5")), 15, 3,
              "Expected X 0.5 at row 2, column 2 of the grid, found 0.7"},
        Fault{"CtfMorePointsThanCells", true, ctf(kCtfRows, "XCells\t3\nYCells\t1\n"), 14, 3,
              "Found more points than the 3 the header announces"},
        Fault{"CtfPhaseNotListed", true, ctf(replaced(kCtfRows, "1\t0.5\t0\t", "2\t0.5\t0\t")), 12, 1,
              "Expected a phase from 0 (not indexed) to 1, found '2'"},
        Fault{"CtfNoColumnLine", true, "Channel Text File\nXCells\t3\n", 3, 1, "The map ends before its column line"},
        Fault{"CtfNotACtf", true, "Phase X Y\n", 1, 1, "Expected 'Channel Text File' on the first line"},
        Fault{"AngTruncated", false, ang(kAngRows.substr(0, kAngRows.rfind("0.17453"))), 17, 1,
              "The map ends after 5 of the 6 points"},
        Fault{"AngTooFewColumns", false, ang("0.1 0.2 0.3 0.0 0.0 900 0.9\n"), 12, 1, "Expected at least 8 fields"},
        Fault{"AngNanAngle", false, ang(replaced(kAngRows, "0.17453 0.34907 0.52360 0.5 0.5", "0.17453 NaN 0.52360 0.5 0.5")),
              16, 9, "Expected a finite number in 'Phi', found 'NaN'"},
        Fault{"AngGridContradictsHeader", false, ang(kAngRows, "# NCOLS_ODD: 2\n# NCOLS_EVEN: 2\n# NROWS: 3\n"), 14, 22,
              "Expected X 0 or 0.25 at the start of the second row, found 1"},
        Fault{"AngBadGrid", false, ang(kAngRows, "# GRID: Triangles\n"), 8, 9, "Expected 'SqrGrid' or 'HexGrid'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::maps
