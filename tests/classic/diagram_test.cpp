// The threshold line and the two diagrams. With the Euler angles 0 the principal axes
// are x, y, z, so a plane with pole (cos a, 0, sin a) and glide (-sin a, 0, cos a)
// carries shear stress sin a cos a and normal stress cos a squared (R = 0.5).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic/diagram.h"
#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using testing::ScratchFiles;
using Lines = std::vector<std::string>;

constexpr int kFirstRow1 = 1;    // report line of row 1 of the first diagram
constexpr int kSecondRow1 = 62;  // report line of row 1 of the second diagram

enum Kind { Untwinned, Twinned };

struct Plane {
  float a;  // angle of the pole above the x axis, radians
  Kind kind;
};

// A plane of angle a in the x-z plane; a = pi/2 gives normal stress 0.
core::TwinPlane plane_of(const Plane& p, int identifier) {
  core::TwinPlane t;
  t.identifier = identifier;
  t.twinned = p.kind == Twinned;
  t.pole = {std::cos(p.a), 0.0f, std::sin(p.a)};
  t.glide = {-std::sin(p.a), 0.0f, std::cos(p.a)};
  return t;
}

Lines diagrams(const std::vector<Plane>& planes, float tauc) {
  ScratchFiles files("diagram", "");
  core::TwinDataSet data;
  for (const auto& p : planes) data.add(plane_of(p, data.size() + 1));
  write_diagrams(files.units(), core::StressParameters{{0.0f, 0.0f, 0.0f, 0.5f}}, tauc, data);
  return files.report();
}

// The symbol of the first diagram at (row, column).
char cell(const Lines& lines, int row, int col) { return lines.at(kFirstRow1 + row - 1).at(4 + col - 1); }

constexpr float kQuarter = 0.7853982f;  // 45 degrees: shear stress 0.5, normal stress 0.5

TEST(Diagram, BackgroundWithoutPlanes) {
  const Lines got = diagrams({}, 0.0336f);
  ASSERT_EQ(got.size(), 123u);
  EXPECT_EQ(got[0], "                   SEUIL=    0.0336|");
  EXPECT_EQ(got[kFirstRow1], "1?  ................................................ ................................................|");
  EXPECT_EQ(got[kFirstRow1 + 30], "    .                                                                                               .|");
  EXPECT_EQ(got[kFirstRow1 + 60], "    ................................................ ................................................|");
  for (int row = 1; row <= 61; ++row) {
    EXPECT_EQ(got[kFirstRow1 + row - 1].size(), 102u) << row;
    EXPECT_EQ(cell(got, row, 1), '.') << row;
    EXPECT_EQ(cell(got, row, 97), '.') << row;
  }
  // No plane of either kind: the percentage diagram has no mark, only its zero line.
  EXPECT_EQ(got[kSecondRow1], "1   ." + std::string(111, ' ') + "|");
  EXPECT_EQ(got[kSecondRow1 + 30],
            "    ..... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .|");
  EXPECT_EQ(got[kSecondRow1 + 60], "    ." + std::string(111, ' ') + "|");
}

TEST(Diagram, PlanesLandOnTheirStresses) {
  struct Case {
    const char* name;
    float a;
    int row, col;
  };
  const Case cases[] = {
      {"zero shear, normal stress 1", 0.0f, 31, 96},
      {"zero shear, normal stress 0", 1.5707964f, 31, 2},
      {"shear 0.5 at the top", kQuarter, 1, 49},
      {"shear -0.5 at the bottom", -kQuarter, 61, 49},
  };
  for (const auto& c : cases) {
    const Lines got = diagrams({{c.a, Untwinned}}, 0.0f);
    EXPECT_EQ(cell(got, c.row, c.col), '*') << c.name;
  }
}

TEST(Diagram, CellShowsTheKindsItHolds) {
  // Three kinds in one cell (row 31, column 96): untwinned (U), twinned at or below the
  // threshold (L, shear 0) and twinned above it (H, shear 0.005).
  const Plane U{0.0f, Untwinned}, L{0.0f, Twinned}, H{0.005f, Twinned};
  struct Case {
    std::vector<Plane> planes;
    float tauc;
    char want;
  };
  const Case cases[] = {
      {{U}, 0.002f, '*'},
      {{L}, 0.002f, '1'},
      {{H}, 0.002f, '2'},
      {{U, L}, 0.002f, '3'},
      {{U, H}, 0.002f, '4'},
      {{L, H}, 0.002f, '5'},
      {{U, H, L}, 0.002f, '6'},
      {{L, U, H}, 0.002f, '6'},
      {{U, U}, 0.002f, '*'},
      {{H, L, H}, 0.002f, '5'},
      {{U, L, H, U, L}, 0.002f, '6'},
      {{L}, 0.0f, '1'},  // the threshold plane itself is not above the threshold
      {{H}, 0.01f, '1'},
  };
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(cell(diagrams(c.planes, c.tauc), 31, 96), c.want) << "case " << n;
    ++n;
  }
}

TEST(Diagram, CumulativePercentagesDownTheRows) {
  // Twinned planes at the top and on the zero row, an untwinned one at the bottom.
  const Lines got = diagrams({{kQuarter, Twinned}, {0.0f, Twinned}, {-kQuarter, Untwinned}}, 0.0f);
  const std::string top = "1   .*                                                 1                                                            |";
  EXPECT_EQ(got[kSecondRow1], top);
  for (int row = 2; row <= 30; ++row) EXPECT_EQ(got[kSecondRow1 + row - 1], "    " + top.substr(4)) << row;
  EXPECT_EQ(got[kSecondRow1 + 30],
            "    .*... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... .... 1... .... .|");
  // Both at 100 % on the last row share one mark.
  EXPECT_EQ(got[kSecondRow1 + 60],
            "    .                                                                                                    2          |");
}

TEST(Diagram, KindAbsentFromTheDataHasNoMark) {
  const Lines twinned_only = diagrams({{kQuarter, Twinned}}, 0.0f);
  const Lines untwinned_only = diagrams({{kQuarter, Untwinned}}, 0.0f);
  for (int row = 1; row <= 61; ++row) {
    const std::string& t = twinned_only[kSecondRow1 + row - 1];
    const std::string& u = untwinned_only[kSecondRow1 + row - 1];
    EXPECT_EQ(t.find('*'), std::string::npos) << row;
    EXPECT_EQ(t.at(4 + 101), '1') << row;
    EXPECT_EQ(u.find('1', 1), std::string::npos) << row;
    EXPECT_EQ(u.at(4 + 101), '*') << row;
  }
}

}  // namespace
}  // namespace tavrin::classic
