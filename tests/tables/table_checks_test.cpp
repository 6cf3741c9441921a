// The checks every run makes, on a table's rows: each warning at its own row and column,
// naming the grain, and only for the planes the run keeps.
#include <gtest/gtest.h>

#include <string>

#include "tables/table_checks.h"
#include "tables/table_reader.h"

namespace tavrin::tables {
namespace {

// The group column lets a warning name "grain 2 of group 3". Each row's trailing comma leaves the
// group blank.
constexpr const char* kHeader = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group\n";

// An empty kept list makes plane_warnings look at every plane. located places each warning at a
// file line and column through the places that parse_table recorded.
std::string warnings(const std::string& rows, const std::vector<bool>& kept = {}) {
  const TableRead t = parse_table("t.csv", kHeader + rows);
  std::string s;
  for (const Diagnostic& d : located("t.csv", t.rows, t.places, plane_warnings(t.rows, kept), true)) {
    s += d.text() + "\n";
  }
  return s;
}

// A pole should lie 26 +- 3 degrees from its c axis; with a vertical c axis that angle is 90 minus
// the pole's plunge. A plunge of 61.05 gives 28.95 and 66.95 gives 23.05, both inside the range,
// while 60.9 gives 29.1, outside it. A pole warning sits at the pole_trend field, column 8 here.
// Warnings about the whole table sit at column 1 of the last row.
TEST(TableChecks, WarningsAtTheirRows) {
  struct Case {
    const char* name;
    std::string rows;
    std::vector<bool> kept;
    std::string warnings;
  } cases[] = {
      {"e planes 26.3 degrees from a vertical c axis", "1,0,90,0,63.7,yes,\n1,0,90,120,63.7,no,\n", {}, ""},
      {"a pole 89.4 degrees from its c axis", "1,0,90,0,63.7,yes,\n1,0,90,120,0.6,no,\n", {},
       "t.csv:3:8: warning: Pole '120/0.6' of grain 1 lies 89.4 degrees from its c axis '0/90', outside 26 +- 3: an "
       "e plane's pole lies about 26 degrees from it\n"},
      {"just inside 26 +- 3, and just outside", "1,0,90,0,61.05,yes,\n1,0,90,120,66.95,no,\n2,0,90,0,60.9,no,3\n", {},
       "t.csv:4:8: warning: Pole '0/60.9' of grain 2 of group 3 lies 29.1 degrees from its c axis '0/90', outside "
       "26 +- 3: an e plane's pole lies about 26 degrees from it\n"},
      {"a plane left out by the selection is not looked at", "1,0,90,0,63.7,yes,\n1,0,90,120,0.6,no,\n2,0,90,0,63.7,no,\n",
       {true, false, true}, ""},
      {"identifiers built twice", "1,0,90,0,63.7,yes,\n1,0,90,120,63.7,no,\n301,0,90,0,63.7,no,\n", {},
       "t.csv:4:1: warning: Plane identifier 301 is also that of grain 1 on line 3; the report will not tell them "
       "apart\n"},
      {"no untwinned plane kept", "1,0,90,0,63.7,yes,\n1,0,90,120,63.7,no,\n", {true, false},
       "t.csv:3:1: warning: No untwinned plane among the 1 plane kept: the inversion needs twinned and untwinned "
       "planes\n"},
      {"no twinned plane", "1,0,90,0,63.7,no,\n2,0,90,120,63.7,no,\n", {},
       "t.csv:3:1: warning: No twinned plane among the 2 planes kept: the inversion needs twinned and untwinned "
       "planes\n"},
      {"no plane kept", "1,0,90,0,63.7,no,\n2,0,90,120,63.7,yes,\n", {false, false},
       "t.csv:3:1: warning: No twin plane is kept: the inversion needs twinned and untwinned planes\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(warnings(c.rows, c.kept), c.warnings) << c.name;
}

TEST(TableChecks, TwentyPlanesOffTheAngleAreNamedThenCounted) {
  std::string rows = "1,0,90,0,63.7,yes,\n";
  for (int g = 2; g <= 24; ++g) rows += std::to_string(g) + ",0,90,0,10,no,\n";  // 80 degrees off
  const std::string w = warnings(rows);
  EXPECT_NE(w.find("t.csv:22:9: warning: Pole '0/10' of grain 21 lies 80.0 degrees"), std::string::npos) << w;
  EXPECT_EQ(w.find("grain 22 lies"), std::string::npos) << w;
  EXPECT_NE(w.find("t.csv:23:9: warning: 3 more planes, from this line on, have their pole outside 26 +- 3 degrees "
                   "from the c axis\n"),
            std::string::npos)
      << w;
}

}  // namespace
}  // namespace tavrin::tables
