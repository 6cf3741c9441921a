// Input lines: tabs expanded only as far as a read looks, the spreadsheet and
// byte-order-mark remarks, and TABSIZE with its bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "records/input_line.h"

namespace tavrin::records {
namespace {

// With 1000-column tabs, column 2999 lies in the third tab, so only three tabs are expanded. The x
// after 65535 tabs sits at column 65535 × 1000, and the column past it reads as a blank.
TEST(InputLine, TabsAreExpandedOnlyAsFarAsTheColumnsRead) {
  // 65,535 tabs at 1000 columns each would be 65 million blanks written out.
  InputLine line(std::string(65535, '\t') + "x", 1000);
  EXPECT_EQ(line.at(0), ' ');
  EXPECT_EQ(line.at(2999), ' ');
  EXPECT_EQ(line.expanded_columns(), 3000u) << "only the first three tabs are expanded";
  EXPECT_EQ(line.column_of(65535), 65535000u);
  EXPECT_EQ(line.at(65535000), 'x');
  EXPECT_EQ(line.at(65535001), ' ');
}

TEST(InputLine, CarriageReturnsAreDroppedAndTabsStopEveryTabSize) {
  // Carriage returns are dropped first, so "ab\tc\td" remains: the tabs reach columns 4 and 8, and
  // index 5, the d, is at column 8.
  InputLine line("ab\tc\r\td\r", 4);
  std::string cols;
  for (std::size_t k = 0; k < 10; ++k) cols += line.at(k);
  EXPECT_EQ(cols + "|", "ab  c   d |");
  EXPECT_EQ(line.column_of(5), 8u);
  // A tab size of 0 expands no tabs.
  InputLine text("a\tb", 0);
  EXPECT_EQ(text.at(1), '\t') << "a text variable keeps its tabs";
}

struct RemarkCase {
  const char* name;
  const char* raw;
  const char* remark;
};

TEST(InputLine, RemarksOnSpreadsheetExportsAndByteOrderMarks) {
  const RemarkCase cases[] = {
      {"fixed columns", "  258   56         0    1", ""},
      {"tab-separated", "258\t56\t0\t1", "the line is tab-separated, but its fields are read by column"},
      {"tab-separated with a blank cell", "258\t\t0", "the line is tab-separated, but its fields are read by column"},
      {"one tab for alignment", "  258\t56", ""},
      {"tabs only around the values", "\t\t258 56\t\t", ""},
      {"comma-separated", "258,56,0,1,M", "the line is comma-separated, but its fields are read by column"},
      {"one comma", "1,2", ""},
      {"byte-order mark", "\xEF\xBB\xBF" "1 200", "the line begins with a byte-order mark (\\uFEFF)"},
  };
  for (const RemarkCase& c : cases) EXPECT_EQ(remark_on(c.raw), c.remark) << c.name;
}

TEST(InputLine, TabSizeFromTheEnvironmentFallsBackTo8OutsideItsBounds) {
  const struct {
    const char* value;
    int size;
  } cases[] = {{"4", 4}, {"1", 1}, {"1000", 1000}, {"1001", 8}, {"0", 8}, {"-3", 8}, {"4x", 8},
               {"99999999999999999999", 8}, {"", 8}};
  for (const auto& c : cases) {
    ::setenv("TABSIZE", c.value, 1);
    EXPECT_EQ(tab_size_from_environment(), c.size) << "TABSIZE='" << c.value << "'";
  }
  ::unsetenv("TABSIZE");
  EXPECT_EQ(tab_size_from_environment(), 8);
}

}  // namespace
}  // namespace tavrin::records
