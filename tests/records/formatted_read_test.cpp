// Formatted read: fields cut by position, the input records (carriage returns, tabs,
// a last line without line feed, short lines, end of file) and the failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "temp_dir_fixture.h"

namespace tavrin::records {
namespace {

using testing::Console;
using testing::ints;

// One read of integers: the keyboard text, the format and the values the variables must hold
// afterwards.
struct IntCase {
  const char* input;  // what the keyboard holds
  const char* format;
  std::vector<std::int32_t> expected;
};

class IntegerFields : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerFields, Read) {
  const IntCase& c = GetParam();
  Console con(c.input);
  // Each variable starts at -99, so an item the read leaves unassigned shows up as a mismatch.
  std::vector<std::int32_t> v(c.expected.size(), -99);
  // The last argument selects the error branch. With false a failure throws RecordError, and with
  // true it comes back as a ReadStatus, as ReadFailures shows.
  read_items(con.units, 5, c.format, ints(v), false);
  EXPECT_EQ(v, c.expected) << "'" << c.input << "' with " << c.format;
}

// Blanks inside a field are ignored (1 2 reads as 12) and a short or empty line reads as blanks,
// which gives 0. A comma ends a field early: 1,2,3 under 3I5 gives 1, 2 and 3. T moves to an
// absolute column in either direction, a carriage return before the line feed is dropped, and a
// quoted literal in a read format skips its own width.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerFields,
    ::testing::Values(IntCase{"  12\n", "(I3)", {1}}, IntCase{"1 2\n", "(I3)", {12}}, IntCase{"7\n", "(I3)", {7}},
                      IntCase{"\n", "(I3)", {0}}, IntCase{"   \n", "(I3,I3)", {0, 0}},
                      IntCase{" -4+5\n", "(I3,I2)", {-4, 5}}, IntCase{"1,2,3\n", "(3I5)", {1, 2, 3}},
                      IntCase{"12345\n", "(I2,1X,I2)", {12, 45}}, IntCase{"123456\n", "(T4,I3,T1,I3)", {456, 123}},
                      IntCase{"2147483647-2147483648\n", "(I10,I11)", {2147483647, -2147483648}},
                      IntCase{"1\r\n", "(I2)", {1}}, IntCase{"1\n2\n", "(I1/I1)", {1, 2}},
                      IntCase{"  1  2  3\n  4  5\n", "(3I3)", {1, 2, 3, 4, 5}},
                      IntCase{"abc 12\n", "('abc',I3)", {12}}));


TEST(FormattedRead, GroupRevertsOnTheNextRecord) {
  std::string input;
  for (int line = 0; line < 2; ++line) {
    // Each number is right-aligned in three columns and followed by a blank, which matches one
    // I3,1X pair: 7 becomes two blanks, 7 and a blank, and 12 becomes one blank, 12 and a blank.
    for (int k = 1; k <= 18; ++k) input += (k + 18 * line < 10 ? "  " : " ") + std::to_string(k + 18 * line) + " ";
    input += "\n";
  }
  Console con(input);
  std::vector<std::int32_t> v(20, 0);
  std::span<std::int32_t> all(v);
  read(con.units, 5, "(18(I3,1X))", all);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(v[k], k + 1);
  EXPECT_EQ(con.units.line(5), 2);
}

// A read abandons whatever its record still holds, so b gets 3 from the second line and never the
// 2.
TEST(FormattedRead, EachReadStartsANewRecord) {
  Console con("1 2\n3 4\n");
  std::int32_t a = 0, b = 0;
  read(con.units, 5, "(I1)", a);
  read(con.units, 5, "(I1)", b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

struct TextCase {
  const char* input;
  const char* format;
  std::size_t length;
  const char* expected;  // the variable, '|' after its last character
};

class TextFields : public ::testing::TestWithParam<TextCase> {};

// The variable is compared with a '|' added, so trailing blanks count.
TEST_P(TextFields, Read) {
  const TextCase& c = GetParam();
  Console con(c.input);
  // Filled with '#' so that any position the read fails to write is visible.
  Text t(c.length, std::string(c.length, '#'));
  read(con.units, 5, c.format, t);
  EXPECT_EQ(std::string(t.view()) + "|", c.expected) << "'" << c.input << "' with " << c.format;
}

// Tabs expand to stops every 8 columns, so a tab followed by x gives 8 blanks and then x. A field
// wider than the variable keeps its rightmost characters (A5 of abcdef into 3 gives cde). A
// narrower field is left-justified and blank-filled (A2 into 4 gives ab and two blanks). Carriage
// returns are dropped anywhere in the line, and a last line without a line feed is still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFields,
    ::testing::Values(TextCase{"\n", "(a)", 1, " |"}, TextCase{"\n", "(A10)", 10, "          |"},
                      TextCase{"\tx\n", "(A10)", 10, "        x |"}, TextCase{"ab\tc\n", "(A10)", 10, "ab      c |"},
                      TextCase{"abcdef\n", "(A5)", 3, "cde|"}, TextCase{"abcdef\n", "(A2)", 4, "ab  |"},
                      TextCase{"abcdef\n", "(A)", 4, "abcd|"}, TextCase{"a,b c\n", "(A5)", 5, "a,b c|"},
                      TextCase{"a\rb\r\n", "(A3)", 3, "ab |"}, TextCase{"last", "(A6)", 6, "last  |"},
                      TextCase{"xyz\n", "(2X,A)", 2, "z |"}));

// Both reads run after TABSIZE has been removed, so each console uses the setting in force when it
// was built. A value that is not a number gives the stop of 8.
TEST(FormattedRead, TabSizeFromTheEnvironment) {
  ::setenv("TABSIZE", "4", 1);
  Console four("\tx\n");
  ::setenv("TABSIZE", "not a number", 1);
  Console eight("\tx\n");
  ::unsetenv("TABSIZE");
  Text a(6), b(10);
  read(four.units, 5, "(A)", a);
  read(eight.units, 5, "(A)", b);
  EXPECT_EQ(a.view(), "    x ");
  EXPECT_EQ(b.view(), "        x ");
}

// F5.0 reads 3e2 as 300. A d exponent counts like e, so .5d1 gives 5. L accepts T or .F. with
// blanks around it. The logicals start opposite to their expected words, so each one must change.
TEST(FormattedRead, RealsAndLogicals) {
  Console con(" 1.5  -25 3e2 .5d1 T .F.\n");
  float a = 0, b = 0, c = 0, d = 0;
  Logical t{0}, f{1};
  read(con.units, 5, "(F4.1,F5.1,F4.0,F5.0,L2,L4)", a, b, c, d, t, f);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, -2.5f);  // no point: the last digit is the decimal
  EXPECT_EQ(c, 300.0f);
  EXPECT_EQ(d, 5.0f);
  EXPECT_EQ(t.word, 1);
  EXPECT_EQ(f.word, 0);
}

// A Text variable read as a single record. A format that asks for a second record meets the end
// and reports End.
TEST(FormattedRead, FromATextVariable) {
  const Text t(8, "  42 abc");
  std::int32_t v = 0;
  Text w(3);
  read(t, "(I4,1X,A3)", v, w);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(w.view(), "abc");
  EXPECT_EQ(read_or_status(t, "(I4/I4)", v, v), ReadStatus::End);
}

// One failing read: the input, the format, the number of items, the status expected with an error
// branch, and the diagnostic expected without one.
struct FailCase {
  const char* input;
  const char* format;
  int items;
  ReadStatus status;
  const char* diagnostic;  // unit 5 on the keyboard
};

class ReadFailures : public ::testing::TestWithParam<FailCase> {};

// Each case runs twice on fresh consoles: first with an error branch, where the status is
// returned, and then without one, where the same failure throws with the diagnostic.
TEST_P(ReadFailures, WithAndWithoutErrorBranch) {
  const FailCase& c = GetParam();
  {
    Console con(c.input);
    std::vector<std::int32_t> v(c.items, -99);
    EXPECT_EQ(read_items(con.units, 5, c.format, ints(v), true), c.status);
    // The next read starts at the next record.
    std::int32_t after = 0;
    // Only after an Error is there a following record, the 77, to show that reading resumes at the
    // next line. After End there is nothing left to read.
    if (c.status == ReadStatus::Error) {
      EXPECT_EQ(read_or_status(con.units, 5, "(I3)", after), ReadStatus::Ok);
      EXPECT_EQ(after, 77);
    }
  }
  Console con(c.input);
  std::vector<std::int32_t> v(c.items, -99);
  try {
    read_items(con.units, 5, c.format, ints(v), false);
    FAIL() << "no failure";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(), c.diagnostic);
  }
}

// Columns count from 1 and include both ends: under (I3,I3,I2) the third field of 1    2x1 is
// columns 7-8. The tab case shows the field after tab expansion. A field longer than 40 characters
// is cut to 40 with ... and its byte count, and a tab, a comma or a byte-order mark in the line
// adds a hint to the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailures,
    ::testing::Values(
        FailCase{"1    2x1\n77\n", "(I3,I3,I2)", 3, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 3, "
                 "columns 7-8, found 'x1'"},
        FailCase{" - \n77\n", "(I3)", 1, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 1, "
                 "columns 1-3, found ' - '"},
        FailCase{"1.0\n77\n", "(I3)", 1, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 1, "
                 "columns 1-3, found '1.0'"},
        FailCase{"1\n 2x,\n77\n", "(I2/I2,I2)", 3, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 2 (unit 5): field 2, "
                 "columns 3-3, found 'x'"},
        FailCase{"2147483648\n77\n", "(I10)", 1, ReadStatus::Error,
                 "Value out of range in numeric input in file 'standard input' at line 1 (unit 5): field 1, "
                 "columns 1-10, found '2147483648'"},
        FailCase{"", "(I3)", 1, ReadStatus::End,
                 "Attempt to read past end of file in file 'standard input' at line 1 (unit 5)"},
        FailCase{"1\n2", "(I3/I3/I3)", 3, ReadStatus::End,
                 "Attempt to read past end of file in file 'standard input' at line 3 (unit 5)"},
        // A spreadsheet export read by column, and a byte-order mark, are named.
        FailCase{"12\tx\t3\n77\n", "(I3,I8)", 2, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 2, "
                 "columns 4-11, found '     x  '; the line is tab-separated, but its fields are read by column"},
        FailCase{"12,4x,3\n77\n", "(I3,I3)", 2, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 2, "
                 "columns 4-5, found '4x'; the line is comma-separated, but its fields are read by column"},
        FailCase{"\xEF\xBB\xBF" "12\n77\n", "(I3)", 1, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 1, "
                 "columns 1-3, found '\\uFEFF'; the line begins with a byte-order mark (\\uFEFF)"},
        // Control characters are shown escaped and a long field is cut.
        FailCase{"1\x01\n77\n", "(I3)", 1, ReadStatus::Error,
                 "Illegal character in numeric input in file 'standard input' at line 1 (unit 5): field 1, "
                 "columns 1-3, found '1\\x01 '"},
        FailCase{"123456789012345678901234567890123456789012345\n77\n", "(I45)", 1, ReadStatus::Error,
                 "Value out of range in numeric input in file 'standard input' at line 1 (unit 5): field 1, "
                 "columns 1-45, found '1234567890123456789012345678901234567890...' (45 bytes)"}));


// The line cap is 65536 characters. The diagnostic shows the first 40 characters and 65536 bytes,
// the amount read before giving up.
TEST(FormattedRead, ALineLongerThanTheCapFailsAndTheNextReadGoesOn) {
  Console con(std::string(70000, '7') + "\n12\n");
  std::int32_t v = 0;
  try {
    read(con.units, 5, "(I3)", v);
    FAIL() << "no failure";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(),
              "Line is longer than 65536 characters in file 'standard input' at line 1 (unit 5): found "
              "'7777777777777777777777777777777777777777...' (65536 bytes)");
  }
  // With an error branch (the console's answers) the rest of the long line is skipped.
  Console again(std::string(70000, '7') + "\n12\n");
  EXPECT_EQ(read_or_status(again.units, 5, "(I3)", v), ReadStatus::Error);
  EXPECT_EQ(read_or_status(again.units, 5, "(I3)", v), ReadStatus::Ok);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(again.units.line(5), 2);
  // Exactly 65536 blanks followed by a line feed stays within the cap.
  Console exact(std::string(65536, ' ') + "\n");
  EXPECT_EQ(read_or_status(exact.units, 5, "(I3)", v), ReadStatus::Ok) << "a line of exactly the cap is read";
}

// /dev/zero never yields a line feed, so the read stops at the cap instead of running without end.
// The NUL bytes appear as forty \x00 escapes.
TEST(FormattedRead, ADeviceWithoutLineEndsFailsAtOnce) {
  Console con;
  ASSERT_TRUE(con.units.open(4, "/dev/zero", "old"));
  Text title(80);
  std::string zeros;
  for (int k = 0; k < 40; ++k) zeros += "\\x00";
  try {
    read(con.units, 4, "(A80)", title);
    FAIL() << "no failure";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(), "Line is longer than 65536 characters in file '/dev/zero' at line 1 (unit 4): found '" +
                                  zeros + "...' (65536 bytes)");
  }
}

class DataFile : public testing::TempDir {};

TEST_F(DataFile, EndOfFileNamesTheFileAndTheLineWanted) {
  put("DATA", "line 1\r\nline 2");  // CR LF, and a last line without its line feed
  Console con;
  ASSERT_TRUE(con.units.open(4, path("DATA"), "old"));
  Text t(8);
  read(con.units, 4, "(A)", t);
  EXPECT_EQ(t.view(), "line 1  ");
  read(con.units, 4, "(A)", t);
  EXPECT_EQ(t.view(), "line 2  ");
  try {
    read(con.units, 4, "(A)", t);
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(), "Attempt to read past end of file in file '" + path("DATA") + "' at line 3 (unit 4)");
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.unit(), 4);
  }
  // After the end has been reported once, a later read with an error branch reports End again.
  EXPECT_EQ(read_or_status(con.units, 4, "(A)", t), ReadStatus::End);
}

}  // namespace
}  // namespace tavrin::records
