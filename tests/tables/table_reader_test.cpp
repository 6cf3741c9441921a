// Reading twin-plane tables: what a spreadsheet may write (separators, decimal commas,
// quotes, byte-order mark, CRLF, comments), and one diagnostic for every rejected row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tables/table_reader.h"

namespace tavrin::tables {
namespace {

// The six columns a table must have, under the reader's own names.
constexpr const char* kHeader = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n";
// A vertical c axis and its three e-plane poles, 26.3 degrees from it.
constexpr const char* kGrain1 =
    "1,0,90,0,63.7,yes\n"
    "1,0,90,120,63.7,no\n"
    "1,0,90,240,63.7,M\n";

// All the diagnostics of a rejected table, one a line, with a sentinel at the end.
std::string rejection(const std::string& text) {
  // A refusal carries every diagnostic of the table, one a line. The "|" marks the end, so an
  // extra or missing final line shows in the comparison.
  try {
    parse_table("t.csv", text);
  } catch (const InputError& e) {
    return std::string(e.what()) + "|";
  }
  return "accepted|";
}

// Each diagnostic reads file:line:column, where the column counts from 1 to the start of the field
// at fault. A short row is marked one past its end: "1,0,90,0,63.7" has 13 characters, so column
// 14. A long row points at its extra value, '7' at column 20, and counts all eight fields.
TEST(TableReader, EveryRejectedRowGetsOneLine) {
  // The ranges held are: plunge -90 to 90, trend 0 to 360, grain 1 to 999999 as a whole number,
  // and group 0 to 99. A pole along either end of its c axis is refused: 225/-30 is the upward end
  // of 45/30.
  struct Case {
    const char* name;
    std::string text;
    std::string diagnostics;
  } cases[] = {
      {"missing column in the header", "grain,c_trend,c_plunge,pole_trend,twinned\n1,0,90,0,yes\n",
       "t.csv:1:1: Expected a column named 'pole_plunge' in the header row, found 'grain', 'c_trend', 'c_plunge', "
       "'pole_trend' and 'twinned'|"},
      {"missing field in a row", std::string(kHeader) + "1,0,90,0,63.7\n",
       "t.csv:2:14: Expected 6 fields as in the header row, found 5|"},
      {"field beyond the header", std::string(kHeader) + "1,0,90,0,63.7,yes,,7\n",
       "t.csv:2:20: Expected 6 fields as in the header row, found 8 with '7'|"},
      {"text in a number", std::string(kHeader) + "1,0,9O,0,63.7,yes\n",
       "t.csv:2:5: Expected a number in 'c_plunge', found '9O'|"},
      {"two decimal marks", std::string(kHeader) + "1,0,90,0,63.7.1,yes\n",
       "t.csv:2:10: Expected a number in 'pole_plunge', found '63.7.1'|"},
      {"not a number", std::string(kHeader) + "1,0,90,nan,63.7,yes\n",
       "t.csv:2:8: Expected a number in 'pole_trend', found 'nan'|"},
      {"plunge below -90", std::string(kHeader) + "1,0,-90.5,0,63.7,yes\n",
       "t.csv:2:5: Expected a plunge from -90 to 90 in 'c_plunge', found '-90.5'|"},
      {"plunge above 90", std::string(kHeader) + "1,0,90,0,95,yes\n",
       "t.csv:2:10: Expected a plunge from -90 to 90 in 'pole_plunge', found '95'|"},
      {"trend above 360", std::string(kHeader) + "1,400,90,0,63.7,yes\n",
       "t.csv:2:3: Expected a trend from 0 to 360 in 'c_trend', found '400'|"},
      {"grain 0", std::string(kHeader) + "0,0,90,0,63.7,yes\n",
       "t.csv:2:1: Expected a grain number from 1 to 999999 in 'grain', found '0'|"},
      {"grain with a decimal", std::string(kHeader) + "1.5,0,90,0,63.7,yes\n",
       "t.csv:2:1: Expected a grain number from 1 to 999999 in 'grain', found '1.5'|"},
      {"twin state", std::string(kHeader) + "1,0,90,0,63.7,perhaps\n",
       "t.csv:2:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside empty fields alone) in 'twinned', found 'perhaps'|"},
      {"empty twin state", std::string(kHeader) + "1,0,90,0,63.7,\n",
       "t.csv:2:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside empty fields alone) in 'twinned', found ''|"},
      {"c axis differs between the rows of a grain", std::string(kHeader) + "1,0,90,0,63.7,yes\n1,10,80,120,63.7,no\n",
       "t.csv:3:3: Expected the c axis of grain 1 as on line 2, '0/90', found '10/80'|"},
      {"more than three planes in a grain", std::string(kHeader) + kGrain1 + "1,0,90,60,63.7,no\n",
       "t.csv:5:1: Expected at most three planes in grain 1, found a fourth (the others on lines 2, 3, 4)|"},
      {"pole along its c axis", std::string(kHeader) + "1,0,90,77,90,yes\n",
       "t.csv:2:8: Expected a pole apart from its c axis '0/90', found '77/90' along it|"},
      {"pole along the other end of its c axis", std::string(kHeader) + "1,45,30,225,-30,yes\n",
       "t.csv:2:9: Expected a pole apart from its c axis '45/30', found '225/-30' along it|"},
      {"quote left open", std::string(kHeader) + "1,0,90,0,\"63.7,yes\n",
       "t.csv:2:10: Expected a closing quote, found the end of the line after '\"63.7,yes'|"},
      {"several rows, each once, in line order",
       std::string(kHeader) + "1,0,90,0,63.7,yes\n1,0,91,120,63.7,no\nx,0,90,0,63.7,yes\n2,0,0,0,0,yes\n3,5,5,5,5,5\n",
       "t.csv:3:5: Expected a plunge from -90 to 90 in 'c_plunge', found '91'\n"
       "t.csv:4:1: Expected a grain number from 1 to 999999 in 'grain', found 'x'\n"
       "t.csv:5:7: Expected a pole apart from its c axis '0/0', found '0/0' along it\n"
       "t.csv:6:11: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside empty fields alone) in 'twinned', found '5'|"},
      {"header row without separators", "grain c_trend c_plunge\n",
       "t.csv:1:1: Expected a header row of column names separated by commas, semicolons or tabs, found "
       "'grain c_trend c_plunge'|"},
      {"no header row", "# only a comment\n\n", "t.csv:3:1: Expected a header row of column names, found the end of the file|"},
      {"column named twice", "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,Grain\n",
       "t.csv:1:55: Expected one column for 'grain', found 'grain' and 'Grain'|"},
      {"one rotation column alone", std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,rotation_1\n"),
       "t.csv:1:1: Expected columns named 'rotation_2' and 'rotation_3' in the header row, found 'grain', 'c_trend', "
       "'c_plunge', 'pole_trend', 'pole_plunge', 'twinned' and 'rotation_1'|"},
      {"two of three rotation angles",
       std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group,rotation_1,rotation_2,rotation_3\n") +
           "1,0,90,0,63.7,yes,0,10,20,\n",
       "t.csv:2:21: Expected the three rotation angles or none, found '10/20/'|"},
      {"rotation differs within a group",
       std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group,rotation_1,rotation_2,rotation_3\n") +
           "1,0,90,0,63.7,yes,1,10,20,30\n2,0,90,0,63.7,yes,1,10,20,31\n3,0,90,0,63.7,yes,1,,,\n",
       "t.csv:3:21: Expected the rotation of group 1 as on line 2, '10/20/30', found '10/20/31'\n"
       "t.csv:4:21: Expected the rotation of group 1 as on line 2, '10/20/30', found none|"},
      {"group out of range",
       std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group\n") + "1,0,90,0,63.7,yes,100\n",
       "t.csv:2:19: Expected a group number from 0 to 99 in 'group', found '100'|"},
  };
  for (const Case& c : cases) EXPECT_EQ(rejection(c.text), c.diagnostics) << c.name;
}

// The gauges' columns: their lenient names, a mean thickness turned into the sum, and one
// diagnostic at the field for each value the gauges cannot take. A table without them
// reads as before (not a number in every gauge field).
TEST(TableReader, GaugeColumns) {
  // Names for the refusal cases below; the read just after it uses the lenient names.
  const std::string header = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,lamellae,thickness_sum,grain_width,"
                             "traverse_length,traverse_twins\n";
  // A mean thickness is turned into a sum: 4 lamellae at 2.5 micrometres give thickness_um 10. The
  // untwinned second row leaves its gauge fields blank and is still accepted.
  const TableRead read = parse_table("t.csv", "Grain,c trend,c plunge,pole trend,pole plunge,twinned,Lamella count,"
                                              "Mean thickness (um),Width (um),Traverse (mm),Twins on traverse\n"
                                              "1,0,90,0,63.7,yes,4,2.5,300,0.2,12\n"
                                              "1,0,90,120,63.7,no,,,300,,\n");
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[0].lamellae, 4);
  EXPECT_EQ(read.rows[0].thickness_um, 10);
  EXPECT_EQ(read.rows[0].grain_width_um, 300);
  EXPECT_EQ(read.rows[0].traverse_mm, 0.2);
  EXPECT_EQ(read.rows[0].traverse_twins, 12);
  // On that untwinned plane a blank thickness reads as 0 and a blank traverse length as not a
  // number.
  EXPECT_EQ(read.rows[1].thickness_um, 0);
  EXPECT_TRUE(std::isnan(read.rows[1].traverse_mm));
  EXPECT_TRUE(std::isnan(parse_table("t.csv", std::string(kHeader) + kGrain1).rows[0].grain_width_um));

  // A plane with a width must have a count and a thickness, and the width must be above 0. An
  // untwinned plane may hold no lamellae, and twins counted on a traverse need its length. A
  // thickness column needs a grain_width column, and traverse_twins needs traverse_length. Giving
  // both a sum and a mean is refused at the mean, column 23.
  struct Case {
    const char* name;
    std::string text;
    std::string diagnostics;
  } cases[] = {
      {"negative thickness", header + "1,0,90,0,63.7,yes,4,-2,300,,\n", "t.csv:2:21: Expected a thickness in micrometres from 0 to 1000000 in 'thickness_sum', found '-2'|"},
      {"missing width", header + "1,0,90,0,63.7,yes,4,8,,,\n", "t.csv:2:23: Expected a grain width in 'grain_width' on a measured plane, found nothing|"},
      {"missing count on a twinned plane", header + "1,0,90,0,63.7,yes,,8,300,,\n", "t.csv:2:19: Expected a lamella count in 'lamellae' on a measured plane, found nothing|"},
      {"missing thickness on a twinned plane", header + "1,0,90,0,63.7,yes,4,,300,,\n", "t.csv:2:21: Expected a lamella thickness in 'thickness_sum' on a measured plane, found nothing|"},
      {"width of 0", header + "1,0,90,0,63.7,yes,4,8,0,,\n", "t.csv:2:23: Expected a grain width above 0 in 'grain_width', found '0'|"},
      {"lamellae on an untwinned plane", header + "1,0,90,0,63.7,no,2,3,300,,\n", "t.csv:2:18: Expected no lamellae on an untwinned plane in 'lamellae', found '2'|"},
      {"text in a count", header + "1,0,90,0,63.7,yes,four,8,300,,\n", "t.csv:2:19: Expected a lamella count from 0 to 1000000 in 'lamellae', found 'four'|"},
      {"twins counted with no traverse length", header + "1,0,90,0,63.7,yes,4,8,300,,12\n", "t.csv:2:27: Expected a traverse length in 'traverse_length' for the twins counted, found nothing|"},
      {"a count with no traverse length column",
       std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,traverse_twins\n1,0,90,0,63.7,yes,12\n"), "t.csv:1:1: Expected a column named 'traverse_length' in the header row, found 'grain', 'c_trend', 'c_plunge', 'pole_trend', 'pole_plunge', 'twinned' and 'traverse_twins'|"},
      {"a thickness with no width column",
       std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,thickness_sum\n1,0,90,0,63.7,yes,12\n"), "t.csv:1:1: Expected a column named 'grain_width' in the header row, found 'grain', 'c_trend', 'c_plunge', 'pole_trend', 'pole_plunge', 'twinned' and 'thickness_sum'|"},
      {"both a summed and a mean thickness",
       std::string("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,lamellae,thickness_sum,thickness_mean,"
                   "grain_width\n1,0,90,0,63.7,yes,2,8,4,300\n"), "t.csv:2:23: Expected a summed or a mean thickness, found both '8' and '4'|"},
  };
  for (const Case& c : cases) EXPECT_EQ(rejection(c.text), c.diagnostics) << c.name;
}

// The same two planes, as different spreadsheets write them.
// A table wrong on every row lists the first 20 and counts the rest; 20 exactly are all
// listed.
TEST(TableReader, ErrorsOfOneFileAreListedUpToTwenty) {
  // Past twenty bad rows, the refusal ends with one line "t.csv: and N more", which has no line or
  // column: 21 rows give "and 1 more" and 200 rows give "and 180 more".
  for (int rows : {20, 21, 200}) {
    std::string text = kHeader;
    std::string listed;
    for (int r = 0; r < rows; ++r) {
      text += "1,0,90,0,63.7\n";
      if (r < 20) listed += "t.csv:" + std::to_string(r + 2) + ":14: Expected 6 fields as in the header row, found 5\n";
    }
    if (rows > 20) listed += "t.csv: and " + std::to_string(rows - 20) + " more\n";
    // The refusal has no final line end, so the sentinel takes the place of the last newline built
    // here.
    listed.back() = '|';
    EXPECT_EQ(rejection(text), listed) << rows << " rows";
  }
}

// The same two planes, written in several spreadsheet styles, must read to the same values. The
// separator is detected unless one is named, and semicolons come with decimal commas. Byte-order
// marks, CR or CRLF line ends, blanks and quotes around fields, lines starting with '#' even after
// blanks, rows of empty fields and any column order are all taken. In the last case the header has
// more commas than semicolons, so the option names the semicolon.
TEST(TableReader, WhatSpreadsheetsWriteIsAccepted) {
  struct Case {
    const char* name;
    std::string text;
    TableOptions options;
    Separator separator;
  } cases[] = {
      {"comma", "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n7,12.5,40,200.25,-10,yes\n7,12.5,40,80,0,N\n",
       {}, Separator::Comma},
      {"byte-order mark and CRLF",
       "\xEF\xBB\xBFgrain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\r\n7,12.5,40,200.25,-10,yes\r\n7,12.5,40,80,0,N\r\n",
       {}, Separator::Comma},
      {"old Mac line ends", "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\r7,12.5,40,200.25,-10,yes\r7,12.5,40,80,0,N\r",
       {}, Separator::Comma},
      {"semicolons and decimal commas",
       "Grain;C_Trend;C_Plunge;Pole_Trend;Pole_Plunge;Twinned\n7;12,5;40;200,25;-10;1\n7;12,5;40;80;0;0\n", {},
       Separator::Semicolon},
      {"tabs, blanks around fields", "grain\tc_trend\tc_plunge\tpole_trend\tpole_plunge\ttwinned\n 7 \t12.5\t 40\t200.25\t-10\tYES\n7\t12.5\t40\t80\t0\tno\n",
       {}, Separator::Tab},
      {"columns in another order, quoted fields, comments, empty rows",
       "# from the stage\ntwinned,\"pole_trend\",pole_plunge,grain,c_trend,c_plunge\n\n\"m\",200.25,-10,7,12.5,40\n,,,,,\n  # a remark\nn,80,0,7,\"12.5\",40\n",
       {}, Separator::Comma},
      {"separator named where the header shows more commas",
       "grain;c_trend;c_plunge;pole_trend;pole_plunge;twinned;a,b,c,d,e,f,g,h\n7;12.5;40;200.25;-10;yes;x\n7;12.5;40;80;0;no;y\n",
       {Separator::Semicolon}, Separator::Semicolon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // t is declared outside the try, so a refusal can be reported and the loop can go on to the
    // next case.
    TableRead t;
    try {
      t = parse_table("t.csv", c.text, c.options);
    } catch (const InputError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_EQ(t.separator, c.separator);
    ASSERT_EQ(t.rows.size(), 2u);
    const TwinRow& a = t.rows[0];
    const TwinRow& b = t.rows[1];
    EXPECT_EQ(a.grain, 7);
    EXPECT_EQ(a.c_trend_deg, 12.5);
    EXPECT_EQ(a.c_plunge_deg, 40.0);
    EXPECT_EQ(a.pole_trend_deg, 200.25);
    EXPECT_EQ(a.pole_plunge_deg, -10.0);
    EXPECT_TRUE(a.twinned);
    EXPECT_EQ(b.pole_trend_deg, 80.0);
    EXPECT_FALSE(b.twinned);
    EXPECT_EQ(a.group, 0);
    EXPECT_FALSE(a.rotation.has_value());
    // Line numbers shift with each case's comments and blank rows, so only their order is checked.
    EXPECT_LT(a.line, b.line);
  }
}

// A blank group reads as group 0 and blank rotations as none; 360 is taken as a rotation angle.
// 'gruop' is not read as 'group'; it is left out with one warning at column 94, where that header
// starts.
TEST(TableReader, GroupsRotationsAndUnknownColumns) {
  const TableRead t = parse_table(
      "t.csv",
      "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,group,rotation_1,rotation_2,rotation_3,gruop\n"
      "1,0,90,0,63.7,yes,,,,,x\n"
      "1,0,90,120,63.7,no,1,-30,45.5,360,y\n");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].group, 0);  // a blank group is group 0
  EXPECT_FALSE(t.rows[0].rotation.has_value());
  EXPECT_EQ(t.rows[1].group, 1);
  ASSERT_TRUE(t.rows[1].rotation.has_value());
  EXPECT_EQ(*t.rows[1].rotation, (GroupRotation{-30, 45.5, 360}));
  ASSERT_EQ(t.warnings.size(), 1u);
  EXPECT_EQ(t.warnings[0].text() + "|", "t.csv:1:94: warning: Column 'gruop' is not one this file type has; it is left out|");
  // places records the column where a row's rotation fields begin: "1,0,90,120,63.7,no,1," has 21
  // characters, so -30 starts at 22.
  EXPECT_EQ(t.places[1].rotation, 22);
}

// The bad field starts at column 15, after the 14 characters "1,0,90,0,63.7,", where its opening
// quote stands. The diagnostic quotes its content without the quotes.
TEST(TableReader, ColumnsCountCharactersNotBytes) {
  // "é" takes two bytes; the column of the bad field counts it once.
  EXPECT_EQ(rejection("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,remarque\n"
                      "1,0,90,0,63.7,\"élevé\",x\n"),
            "t.csv:2:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside empty fields alone) in 'twinned', found 'élevé'|");
}

}  // namespace
}  // namespace tavrin::tables

namespace tavrin::tables {
namespace {

// A plane given by its attitude reads as the pole it has; a row that gives both must
// have them agree.
TEST(TableReader, PlanesByTheirAttitude) {
  // Dip direction 120 and dip 30 give the pole 300/60: opposite the dip direction, at 90 minus the
  // dip. Strike 30 is the same plane, with its dip direction 90 degrees clockwise of the strike.
  // With both a pole and an attitude in a row, the given pole is kept if the two lie within 1
  // degree. 300.5/60 passes, while 300/58.5, 1.5 degrees off, is refused at the dip direction
  // field, column 17.
  struct Case {
    const char* name;
    std::string text;
    std::string outcome;  // the pole read, or the diagnostics
  } cases[] = {
      {"dip direction and dip", "grain,c_trend,c_plunge,dip direction,dip,twinned\n1,0,90,120,30,yes\n", "300/60"},
      {"strike and dip, right-hand rule", "grain,c_trend,c_plunge,Strike,Dip,twinned\n1,0,90,30,30,yes\n", "300/60"},
      {"dipdir", "grain,c_trend,c_plunge,DipDir,plane_dip,twinned\n1,0,90,120,30,yes\n", "300/60"},
      {"both, agreeing within 1 degree: the pole kept",
       "grain,c_trend,c_plunge,pole_trend,pole_plunge,dip direction,dip,twinned\n1,0,90,300.5,60,120,30,yes\n",
       "300.5/60"},
      {"both columns, only the attitude filled",
       "grain,c_trend,c_plunge,pole_trend,pole_plunge,dip direction,dip,twinned\n1,0,90,,,120,30,yes\n", "300/60"},
      {"both columns, only the pole filled",
       "grain,c_trend,c_plunge,pole_trend,pole_plunge,dip direction,dip,twinned\n1,0,90,300,60,,,yes\n", "300/60"},
      {"both, disagreeing",
       "grain,c_trend,c_plunge,pole_trend,pole_plunge,dip direction,dip,twinned\n1,0,90,300,58.5,120,30,yes\n",
       "t.csv:2:17: Expected the attitude '120/30' in 'dip direction' and 'dip' to give the pole '300/58.5' within 1 "
       "degree, found its pole '300/60', 1.5 degrees away"},
      {"dip out of range", "grain,c_trend,c_plunge,dip direction,dip,twinned\n1,0,90,120,95,yes\n",
       "t.csv:2:12: Expected a dip from 0 to 90 in 'dip', found '95'"},
      {"strike out of range", "grain,c_trend,c_plunge,strike,dip,twinned\n1,0,90,361,30,yes\n",
       "t.csv:2:8: Expected a strike from 0 to 360 in 'strike', found '361'"},
      {"half an attitude", "grain,c_trend,c_plunge,pole_trend,pole_plunge,dip direction,dip,twinned\n1,0,90,,,120,,yes\n",
       "t.csv:2:14: Expected a number in 'dip', found ''"},
      {"neither filled", "grain,c_trend,c_plunge,pole_trend,pole_plunge,dip direction,dip,twinned\n1,0,90,,,,,yes\n",
       "t.csv:2:8: Expected a number in 'pole_trend', found ''"},
      {"dip direction and strike both", "grain,c_trend,c_plunge,dip direction,strike,dip,twinned\n",
       "t.csv:1:38: Expected a dip direction or a strike, found both 'dip direction' and 'strike'"},
      {"a dip alone", "grain,c_trend,c_plunge,dip,twinned\n",
       "t.csv:1:1: Expected a column named 'plane_dip_direction' in the header row, found 'grain', 'c_trend', "
       "'c_plunge', 'dip' and 'twinned'"},
      {"neither a pole nor an attitude", "grain,c_trend,c_plunge,twinned\n",
       "t.csv:1:1: Expected columns named 'pole_trend' and 'pole_plunge' in the header row, found 'grain', "
       "'c_trend', 'c_plunge' and 'twinned'"},
  };
  // Either the pole or the attitude may be left blank in a row. A half-filled attitude is refused
  // at its empty field, and with both blank the first empty pole field is reported. In the header,
  // a dip direction beside a strike is refused at the strike, column 38. A dip alone asks for
  // plane_dip_direction, and neither a pole nor an attitude asks for the pole columns.
  for (const Case& c : cases) {
    std::string got;
    try {
      const TableRead t = parse_table("t.csv", c.text);
      got = direction_text(t.rows.at(0).pole_trend_deg, t.rows.at(0).pole_plunge_deg);
    } catch (const InputError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.outcome) << c.name;
  }
}

// "x" for twinned beside empty fields for untwinned, only in a column that holds
// nothing else.
TEST(TableReader, TwinStateColumnOfX) {
  const std::string header = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n";
  struct Case {
    const char* name;
    std::string states;  // the twin-state field of each of three rows
    std::string outcome;
  } cases[] = {
      {"x and empty", "x,,X", "yes no yes"},
      {"words", "Y,N,untwinned", "yes no no"},
      {"x among words", "x,no,yes",
       "t.csv:2:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside "
       "empty fields alone) in 'twinned', found 'x'"},
      {"empty fields without any x", ",,",
       "t.csv:2:15: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside "
       "empty fields alone) in 'twinned', found ''\n"
       "t.csv:3:17: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside "
       "empty fields alone) in 'twinned', found ''\n"
       "t.csv:4:17: Expected a twin state (yes/no, Y/N, twinned/untwinned, T/U, true/false, 1/0 or M/N, or x beside "
       "empty fields alone) in 'twinned', found ''"},
  };
  for (const Case& c : cases) {
    std::string states[3];
    std::size_t k = 0;
    // Splits the case's states at commas into three fields. The void casts let one conditional
    // expression either move to the next field or add the character.
    for (const char ch : c.states) ch == ',' ? void(++k) : void(states[k] += ch);
    const std::string text = header + "1,0,90,0,63.7," + states[0] + "\n1,0,90,120,63.7," + states[1] +
                             "\n1,0,90,240,63.7," + states[2] + "\n";
    std::string got;
    try {
      // Joins the states read, "yes" or "no", with single blanks; a refusal replaces them with its
      // text.
      for (const TwinRow& r : parse_table("t.csv", text).rows) got += std::string(got.empty() ? "" : " ") + (r.twinned ? "yes" : "no");
    } catch (const InputError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.outcome) << c.name;
  }
}

// A title comment is '#', then 'title', then a colon, with any case and blanks around them.
// Trailing blanks are trimmed, the comment may follow the rows, and the first one wins. 'titles:'
// and 'subtitle:' are not titles, and the last case gives an empty title.
TEST(TableReader, TitleComment) {
  const std::string table = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,0,90,0,63.7,yes\n";
  const std::pair<std::string, std::string> cases[] = {
      {"# title: Mont Ventoux, site 4\n" + table, "Mont Ventoux, site 4"},
      {"#Title:Site 4  \n" + table, "Site 4"},
      {"# from the stage\n" + table + "# TITLE : late\n", "late"},
      {"# title: first\n# title: second\n" + table, "first"},
      {"# titles: no\n# title:\n# subtitle: no\n" + table, ""},
  };
  for (const auto& [text, title] : cases) EXPECT_EQ(parse_table("t.csv", text).title, title) << text;
  // sample_title prefers a given title, then the table's title, then the file's name without its
  // folder and extension, so "/data/step4.csv" gives "step4".
  EXPECT_EQ(sample_title(std::nullopt, "", "/data/step4.csv"), "step4");
  EXPECT_EQ(sample_title(std::nullopt, "Site 4", "/data/step4.csv"), "Site 4");
  EXPECT_EQ(sample_title(std::string("Given"), "Site 4", "/data/step4.csv"), "Given");
}

}  // namespace
}  // namespace tavrin::tables
