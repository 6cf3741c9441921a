/*
 * Checks the console's pictures by their shape rather than character by character. Each picture is
 * drawn on a fresh rig and its screen split into lines. The first test checks the line count, the
 * margin, the row width and the first row from a table; the second compares the two faces line by
 * line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "console/console_rig.h"
#include "console/pictures.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// Every picture: a blank line, its rows behind a fixed margin, all of one width, a blank line.
TEST(Pictures, RowsMarginsAndWidths) {
  struct Case {
    const char* name;
    std::function<void(Console&)> draw;
    int rows, margin, width;
    std::string_view first_row;
  };
  // margin is the count of blanks before a picture's own columns, and width is those columns
  // including their trailing blanks, so every row is margin plus width long. first_row is the
  // first drawn row after its margin.
  const Case cases[] = {
      {"carmag33", carmag33, 7, 19, 13, "-------------"},
      {"endfun1", endfun1, 8, 4, 44, R"(                \|/ ____ \|/    -     -     )"},
      {"graben", graben, 8, 6, 40, "-+                                    +-"},
      {"happyface", happyface, 18, 8, 36, "            &&&&&&&&&&&&            "},
      {"horst", horst, 8, 6, 40, "           +----------------+           "},
      {"sator", sator, 5, 21, 9, "S A T O R"},
      {"sorryface", sorryface, 18, 8, 36, "            &&&&&&&&&&&&            "},
      {"tetrakis", tetrakis, 4, 19, 13, "      O      "},
      {"tetratemple1", tetratemple1, 12, 15, 21, "          O          "},
      {"tetratemple2", tetratemple2, 16, 13, 26, "               O          "},
  };
  for (const Case& k : cases) {
    ConsoleRig rig;
    k.draw(rig.c);
    std::istringstream lines(rig.out.str());
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    // rows + 2 counts the blank line of two spaces above and below the picture. ASSERT stops the
    // case before got is indexed out of range.
    ASSERT_EQ(static_cast<int>(got.size()), k.rows + 2) << k.name;
    EXPECT_EQ(got.front(), "  ") << k.name;
    EXPECT_EQ(got.back(), "  ") << k.name;
    EXPECT_EQ(got[1], std::string(k.margin, ' ') + std::string(k.first_row)) << k.name;
    for (int r = 1; r <= k.rows; ++r) {
      EXPECT_EQ(static_cast<int>(got[r].size()), k.margin + k.width) << k.name << " row " << r;
      // No drawing falls inside the margin. A row of blanks only passes too, since
      // find_first_not_of then returns npos.
      EXPECT_EQ(got[r].find_first_not_of(' ') >= static_cast<std::size_t>(k.margin), true) << k.name;
    }
  }
}

TEST(Pictures, TheTwoFacesDifferOnlyInTheMouth) {
  ConsoleRig happy, sorry;
  happyface(happy.c);
  sorryface(sorry.c);
  std::istringstream a(happy.out.str()), b(sorry.out.str());
  int differing = 0;
  // Pairs lines until the shorter screen ends and counts those that differ.
  for (std::string la, lb; std::getline(a, la) && std::getline(b, lb);) differing += la != lb;
  EXPECT_EQ(differing, 2);  // rows 12 and 14 of the drawings
  // This is the raw screen without sentinels, so the trailing blank of the sorry mouth is matched
  // right before the newline.
  EXPECT_NE(sorry.out.str().find("        &          &&&&&&&&&&&&          & \n"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::console
