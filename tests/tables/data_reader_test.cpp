// Reading DATA files into rows: the records the program would stop on, the rows a
// table cannot hold, and the traps of the fixed columns that deserve a warning.
#include <gtest/gtest.h>

#include <string>

#include "tables/data_reader.h"

namespace tavrin::tables {
namespace {

// Ten title lines, the number the reader expects before any record.
const std::string kTitles = "T\nT\nT\nT\nT\nT\nT\nT\nT\nT\n";
// A rotation record whose first column is 0, so no rotation applies to the group that follows.
constexpr const char* kNoRotation = "0       0    0    0\n";
// The end record; without it, reading stops with an error.
constexpr const char* kEnd = "  999\n";

// Turns a parse into one string to compare. An accepted parse gives the row count and each
// warning; a rejected one gives the error text. The final '|' shows exactly where the text ends.
std::string outcome(const std::string& text) {
  try {
    const DataRead d = parse_data("D", text);
    std::string s = "accepted " + std::to_string(d.rows.size()) + " rows";
    for (const Diagnostic& w : d.warnings) s += "\n" + w.text();
    return s + "|";
  } catch (const InputError& e) {
    return std::string(e.what()) + "|";
  }
}

TEST(DataToRows, RecordsThatStopTheReadingAndRowsATableCannotHold) {
  struct Case {
    const char* name;
    std::string text;
    std::string outcome;
  } cases[] = {
      {"fewer than ten title lines", "T\nT\nT\n", "D:4:1: Expected ten title lines, found the end of the file|"},
      {"letters in a number", kTitles + kNoRotation + "  2x5   56         0    1\n" + kEnd,
       "D:12:3: Expected a whole number in columns 3-5, found '2x5'|"},
      {"letters in the rotation record", kTitles + "1     1O0    0    0\n" + kEnd,
       "D:11:6: Expected a whole number in columns 6-9, found ' 1O0'|"},
      {"no end record", kTitles + kNoRotation + "  258   56         0    1\n   31   82         0    1    M\n",
       "D:14:1: Expected a measurement record or the end record, found the end of the file|"},
      {"twin plane before any c axis", kTitles + kNoRotation + "   31   82         0    1    M\n" + kEnd,
       "D:12:30: Expected a c-axis record before the first twin-plane record, found '   31   82         0    1    M'|"},
      {"grain identifier 0", kTitles + kNoRotation + "  258   56         0    0\n   31   82         0    0    N\n" + kEnd,
       "D:13:23: Expected a grain identifier from 1 up in columns 23-25, found '0'|"},
      {"a grain measured twice with two c axes",
       kTitles + kNoRotation + "  258   56         0    1\n   31   82         0    1    M\n" +
           "  100   20         0    1\n  341   40         0    1    N\n" + kEnd,
       "D:15:3: Expected the c axis of grain 1 as on line 13, '258/56', found '100/20'|"},
      {"four planes in a grain",
       kTitles + kNoRotation + "  258   56         0    1\n   31   82         0    1    M\n" +
           "  341   40         0    1    N\n   39   37         0    1    N\n   39   38         0    1    N\n" + kEnd,
       "D:16:23: Expected at most three planes in grain 1, found a fourth (the others on lines 13, 14, 15)|"},
      {"pole along its c axis", kTitles + kNoRotation + "    0   90         0    1\n    0   90         0    1    M\n" + kEnd,
       "D:13:3: Expected a pole apart from its c axis '0/90', found '0/90' along it|"},
      {"tab, lower-case n, rotation angles not applied",
       kTitles + "0      10   20   30\n  258   56         0    1\n   31\t82         0    1    n\n" + kEnd,
       "accepted 1 rows\n"
       "D:11:1: warning: Rotation '0      10   20   30' is not applied, its first column being 0; the table leaves its angles out\n"
       "D:13:1: warning: Tab in a fixed-column record, read as blanks up to the next tab stop\n"
       "D:13:30: warning: Lower-case 'n' marks a twinned plane; 'N' marks an untwinned one|"},
  };
  // Each case is either one error that stops the reading or an accepted row count followed by its
  // warnings, in the order outcome() puts them.
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.outcome) << c.name;
}

TEST(DataToRows, RowsCarryGroupRotationAndTheDirectionsTheRecordsRead) {
  // Group 0 holds one grain with a twinned plane. After the "400" record comes a rotation record
  // whose first column is 1, and the grain after it belongs to group 1 with that rotation. That
  // grain's c axis and pole are horizontal (plunge 0), and its pole record carries 'D'.
  const DataRead d = parse_data("D", kTitles + kNoRotation + "  258   56         0    1\n   31   82         0    1    M\n" +
                                         "  400\n1     251  154   11\n  200    0         0    3\n   77    0    D    0    3    N\n" + kEnd);
  ASSERT_EQ(d.rows.size(), 2u);
  const TwinRow& a = d.rows[0];
  EXPECT_EQ(a.grain, 1);
  EXPECT_EQ(a.group, 0);
  EXPECT_FALSE(a.rotation.has_value());
  EXPECT_NEAR(a.c_trend_deg, 258, 1e-9);
  EXPECT_NEAR(a.c_plunge_deg, 56, 1e-9);
  EXPECT_NEAR(a.pole_trend_deg, 270 - 31, 1e-9);  // the pole's upward end lies 31 from east
  EXPECT_NEAR(a.pole_plunge_deg, 82, 1e-9);
  EXPECT_TRUE(a.twinned);
  const TwinRow& b = d.rows[1];
  // The second rotation record begins group 1, while the row before it stays in group 0 with no
  // rotation.
  EXPECT_EQ(b.group, 1);
  ASSERT_TRUE(b.rotation.has_value());
  // The rotation carries the three angles 251, 154 and 11 from the applied rotation record.
  EXPECT_EQ(*b.rotation, (GroupRotation{251, 154, 11}));
  EXPECT_NEAR(b.c_trend_deg, 200, 1e-9);  // a horizontal c axis stays on the end given
  EXPECT_NEAR(b.pole_trend_deg, 13, 1e-9);  // 'D': the other side, 77 + 180 from east
  EXPECT_NEAR(b.pole_plunge_deg, 0, 1e-9);
  EXPECT_FALSE(b.twinned);
}

}  // namespace
}  // namespace tavrin::tables
