// EBSD grain files: what is refused, and where the rows of a grain point once the map's
// frame is placed in geography.
#include <gtest/gtest.h>

#include <string>

#include "tables/ebsd_reader.h"
#include "tables/ebsd_rows.h"

namespace tavrin::tables {
namespace {

constexpr const char* kHeader = "grain,phi1,Phi,phi2,e1,e2,e3\n";

std::string rejection(const std::string& text) {
  try {
    parse_ebsd("g.csv", text);
  } catch (const InputError& e) {
    return std::string(e.what()) + "|";
  }
  return "accepted|";
}

TEST(EbsdReader, EveryRejectedRowGetsOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string diagnostics;
  } cases[] = {
      {"missing column", "grain,phi1,Phi,phi2,e1,e2\n1,0,0,0,1,0\n",
       "g.csv:1:1: Expected a column named 'e3' in the header row, found 'grain', 'phi1', 'Phi', 'phi2', 'e1' and 'e2'|"},
      {"text in an angle", std::string(kHeader) + "1,12°,0,0,1,0,0\n",
       "g.csv:2:3: Expected a number in 'phi1', found '12°'|"},
      {"Phi above 180", std::string(kHeader) + "1,12,190,0,1,0,0\n",
       "g.csv:2:6: Expected an angle from 0 to 180 in 'Phi', found '190'|"},
      {"twin state", std::string(kHeader) + "1,12,90,0,1,0,?\n",
       "g.csv:2:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N) in 'e3', found '?'|"},
      {"grain twice", std::string(kHeader) + "5,12,90,0,1,0,0\n6,1,2,3,0,0,0\n5,12,90,0,1,0,0\n",
       "g.csv:4:1: Expected one row per grain, found grain '5' again (first on line 2)|"},
      {"missing field", std::string(kHeader) + "5,12,90,0,1,0\n", "g.csv:2:14: Expected 7 fields as in the header row, found 6|"},
      {"evidence word", "grain,phi1,Phi,phi2,e1,e2,e3,e1_evidence\n1,12,90,0,1,0,0,seen\n",
       "g.csv:2:17: Expected none, indexed, trace or shallow in 'e1_evidence', found 'seen'|"},
      {"shallow but twinned", "grain,phi1,Phi,phi2,e1,e2,e3,e1_evidence\n1,12,90,0,1,0,0,shallow\n",
       "g.csv:2:17: Expected an untwinned plane where 'e1_evidence' says 'shallow', found it twinned|"},
  };
  for (const Case& c : cases) EXPECT_EQ(rejection(c.text), c.diagnostics) << c.name;
}

TEST(EbsdReader, GreekColumnNamesAndSemicolons) {
  const EbsdRead r = parse_ebsd("g.csv", "\xEF\xBB\xBFGrain;φ1;Φ;φ2;e1;e2;e3\r\n8;10,5;20;-30;yes;N;0\r\n");
  ASSERT_EQ(r.grains.size(), 1u);
  EXPECT_EQ(r.grains[0].grain, 8);
  EXPECT_EQ(r.grains[0].angles.phi1_deg, 10.5);
  EXPECT_EQ(r.grains[0].angles.Phi_deg, 20.0);
  EXPECT_EQ(r.grains[0].angles.phi2_deg, -30.0);
  EXPECT_EQ(r.grains[0].twinned, (std::array<bool, 3>{true, false, false}));
}

// The grain file tavrin-convert ebsd-map writes: the evidence read, a shallow plane left
// out of the rows, the map's figures taken without a warning.
TEST(EbsdReader, AMapsGrainFileLeavesOutItsShallowPlanes) {
  const EbsdRead r = parse_ebsd(
      "g.csv",
      "grain,phi1,Phi,phi2,e1,e2,e3,e1_evidence,e2_evidence,e3_evidence,area,x,y,e1_fraction,e2_fraction,e3_fraction\n"
      "1,12,90,0,yes,no,no,indexed,shallow,none,120.5,3,4,0.2,0,0\n");
  EXPECT_TRUE(r.warnings.empty());
  ASSERT_EQ(r.grains.size(), 1u);
  EXPECT_EQ(r.grains[0].left_out, (std::array<bool, 3>{false, true, false}));
  const std::vector<TwinRow> rows = ebsd_rows(r.grains, CrystalFrame::XAlongA, MapFrame{});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].twinned);
  EXPECT_FALSE(rows[1].twinned);
}

// With all Euler angles 0 the c axis is the map's Z and e1 leans from it toward the
// map's Y by 26.27 degrees (x-a frame); the rows give both on their downward ends.
TEST(EbsdRows, TheMapFramePlacedInGeography) {
  constexpr double kEPlunge = 90.0 - 26.26613821264109;
  struct Case {
    const char* name;
    TrendPlunge x, y;
    double c_trend, c_plunge, e1_trend, e1_plunge;
  } cases[] = {
      {"horizontal section, X east, Y north", {90, 0}, {0, 0}, 0, 90, 180, kEPlunge},
      {"horizontal section, X north, Y west", {0, 0}, {270, 0}, 0, 90, 90, kEPlunge},
      // Z = east x up = south: c horizontal north-south; e1 leans from south toward up.
      {"vertical east-west section, X east, Y up", {90, 0}, {0, -90}, 0, 0, 0, 26.26613821264109},
      {"Y given 0.3 degrees off square", {90, 0}, {0.3, 0}, 0, 90, 180, kEPlunge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EbsdGrain g{3, {0, 0, 0}, {true, false, true}, 2};
    const std::vector<TwinRow> rows = ebsd_rows(std::span(&g, 1), CrystalFrame::XAlongA, map_frame(c.x, c.y));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0].c_trend_deg, c.c_trend, 1e-9);
    EXPECT_NEAR(rows[0].c_plunge_deg, c.c_plunge, 1e-9);
    EXPECT_NEAR(rows[0].pole_trend_deg, c.e1_trend, 1e-9);
    EXPECT_NEAR(rows[0].pole_plunge_deg, c.e1_plunge, 1e-9);
    for (int e = 0; e < 3; ++e) {
      EXPECT_EQ(rows[e].grain, 3);
      EXPECT_EQ(rows[e].twinned, g.twinned[e]);
      EXPECT_EQ(rows[e].line, 2);
      EXPECT_EQ(rows[e].c_trend_deg, rows[0].c_trend_deg);
      EXPECT_GE(rows[e].pole_plunge_deg, 0.0);
    }
  }
}

}  // namespace
}  // namespace tavrin::tables
