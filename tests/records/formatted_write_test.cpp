// Formatted write: the text of each descriptor, format control with reversion, moves
// and the records a specification produces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace tavrin::records {
namespace {

using testing::Console;
using testing::written;

// One real under one descriptor. The expected text is a single record, with '|' where the record
// ends.
struct RealCase {
  const char* format;
  float value;
  const char* expected;  // one record, '|' marks its end
};

class RealFields : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFields, Renders) {
  const RealCase& c = GetParam();
  EXPECT_EQ(written(c.format, out_list(c.value)), std::string(c.expected) + "\n")
      << c.format << " of " << c.value;
}

const float kInf = std::numeric_limits<float>::infinity();

// The leading zero is dropped when the width has no room for it (-.500, .500), and a value that
// rounds to zero loses its minus sign. With 0 decimals the point is still written (37.). Rounding
// is half-up on the stored value: 0.35f is stored just below 0.35 and gives 0.3. Infinity is spelt
// in full when it fits and as Inf otherwise, and a field too narrow for anything is filled with
// stars.
INSTANTIATE_TEST_SUITE_P(
    Fixed, RealFields,
    ::testing::Values(
        RealCase{"(F6.3)", 0.5f, " 0.500|"}, RealCase{"(F6.3)", -0.5f, "-0.500|"},
        RealCase{"(F5.3)", -0.5f, "-.500|"}, RealCase{"(F4.3)", -0.5f, "****|"},
        RealCase{"(F4.3)", 0.5f, ".500|"}, RealCase{"(F5.3)", 0.5f, "0.500|"},
        RealCase{"(F6.3)", -0.0001f, " 0.000|"}, RealCase{"(F6.3)", -0.0f, " 0.000|"},
        RealCase{"(F5.0)", 37.4f, "  37.|"}, RealCase{"(F5.0)", -0.7f, "  -1.|"},
        RealCase{"(F7.0)", 12.0f, "    12.|"}, RealCase{"(F5.0)", 0.3f, "   0.|"},
        RealCase{"(F5.0)", -0.3f, "   0.|"}, RealCase{"(F5.0)", 359.6f, " 360.|"},
        RealCase{"(F4.1)", 0.25f, " 0.3|"}, RealCase{"(F4.1)", 0.35f, " 0.3|"},
        RealCase{"(F5.1)", 9.96f, " 10.0|"}, RealCase{"(F7.4)", 3.14159f, " 3.1416|"},
        RealCase{"(F6.3)", 1000000.0f, "******|"}, RealCase{"(F5.2)", -0.999f, "-1.00|"},
        RealCase{"(F4.1)", 0.05f, " 0.1|"}, RealCase{"(F4.1)", -0.04f, " 0.0|"},
        // More than 7 significant digits: the 8th is settled into the 7th.
        // 123456.7890625 stored: digits 12345678 -> 1234568 0.
        RealCase{"(F11.3)", 123456.789f, " 123456.800|"},
        // 8 digits to write: 0.12345679 stored as 0.123456791043...; 8th digit 9 -> 0.1234568.
        RealCase{"(F11.8)", 0.12345679f, " 0.12345680|"},
        // 8th digit below 5 is kept: 1.2345674 stored 1.23456740379...; 5 or more
        // is settled: 1.2345675 stored 1.23456752300... -> 1.2345680.
        RealCase{"(F11.7)", 1.2345674f, "  1.2345674|"}, RealCase{"(F11.7)", 1.2345675f, "  1.2345680|"},
        // Carry through all digits: 9999999.5 stored exactly -> 10000000.0.
        RealCase{"(F11.1)", 9999999.5f, " 10000000.0|"},
        // Beyond 8 digits everything is zero.
        RealCase{"(F12.0)", 123456789.0f, "  123456800.|"},
        RealCase{"(F10.2)", -1234.567f, "  -1234.57|"},
        RealCase{"(F9.4)", 1.0e-5f, "   0.0000|"}, RealCase{"(F9.4)", 1.5e-4f, "   0.0002|"},
        // Half-up on the stored value: 5.0e-5 is stored just below one half unit.
        RealCase{"(F9.4)", 5.0e-5f, "   0.0000|"},
        RealCase{"(F8.4)", kInf, "Infinity|"}, RealCase{"(F7.4)", kInf, "    Inf|"},
        RealCase{"(F9.4)", -kInf, "-Infinity|"}, RealCase{"(F8.4)", -kInf, "    -Inf|"},
        RealCase{"(F5.1)", std::numeric_limits<float>::quiet_NaN(), "  NaN|"},
        RealCase{"(F2.1)", std::numeric_limits<float>::quiet_NaN(), "**|"},
        RealCase{"(F3.1)", -kInf, "***|"}));

// The mantissa is written as 0.dddd with the exponent adjusted, so 1234.5 gives 0.1235E+04, and
// 0.99996 rounds up to 0.1000E+01. The subnormal 1.0e-40 keeps its exponent of -39. E10.4 drops
// the leading zero of a negative value, and at E9.4 nothing fits.
INSTANTIATE_TEST_SUITE_P(
    Exponent, RealFields,
    ::testing::Values(RealCase{"(E11.4)", 1234.5f, " 0.1235E+04|"}, RealCase{"(E11.4)", 12.345f, " 0.1235E+02|"},
                      RealCase{"(E11.4)", -0.001234f, "-0.1234E-02|"}, RealCase{"(E11.4)", 1.0f, " 0.1000E+01|"},
                      RealCase{"(E11.4)", 0.0f, " 0.0000E+00|"}, RealCase{"(E11.4)", -0.0f, " 0.0000E+00|"},
                      RealCase{"(E11.4)", 0.99996f, " 0.1000E+01|"},
                      RealCase{"(E11.4)", 3.4e38f, " 0.3400E+39|"},
                      RealCase{"(E11.4)", 1.0e-40f, " 0.1000E-39|"},
                      RealCase{"(E10.4)", -1.0f, "-.1000E+01|"}, RealCase{"(E9.4)", -1.0f, "*********|"}));

// One write: the format, the items and the whole screen output, each record ending in '|'.
struct Case {
  const char* format;
  OutList items;
  std::string expected;  // all records, each ending in '|'
};

class Records : public ::testing::TestWithParam<Case> {};

TEST_P(Records, Written) {
  const Case& c = GetParam();
  EXPECT_EQ(written(c.format, c.items), c.expected) << c.format;
}

std::vector<std::int32_t> count_from_1(int n) {
  std::vector<std::int32_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = i + 1;
  return v;
}

// The values 1 through n as the items of one write.
OutList numbers(int n) { return out_list(std::span<const std::int32_t>(count_from_1(n))); }

std::string repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The text I3 with a blank before each value gives for from through to, as expected from repeats
// of (1X,I3).
std::string i3_values(int from, int to) {
  std::string s;
  for (int k = from; k <= to; ++k) {
    const std::string d = std::to_string(k);
    s += " " + std::string(3 - d.size(), ' ') + d;
  }
  return s;
}

const std::string kLetters97 = [] {
  std::string s;
  for (int i = 0; i < 97; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

// An integer that does not fit gives stars, and -10 needs three columns. Z writes lowercase hex of
// the 32-bit pattern, so -1 needs all 8 digits and Z4 gives stars. Any nonzero logical writes T.
// On write, a narrow A keeps the leftmost characters and a wide one right-justifies. Carriage
// returns are dropped, and descriptors without a comma between them (i2a1) are accepted.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Records,
    ::testing::Values(
        Case{"(I3)", out_list(7), "  7|\n"}, Case{"(I4)", out_list(-42), " -42|\n"},
        Case{"(I3)", out_list(1000), "***|\n"}, Case{"(I1)", out_list(10), "*|\n"},
        Case{"(I2)", out_list(-5), "-5|\n"}, Case{"(I2)", out_list(-10), "**|\n"},
        Case{"(I12)", out_list(std::numeric_limits<std::int32_t>::min()), " -2147483648|\n"},
        Case{"(Z4)", out_list(4200), "1068|\n"}, Case{"(Z4)", out_list(43981), "abcd|\n"},
        Case{"(Z4)", out_list(-1), "****|\n"}, Case{"(Z8)", out_list(-1), "ffffffff|\n"},
        Case{"(L2)", out_list(Logical{1}), " T|\n"}, Case{"(L2)", out_list(Logical{0}), " F|\n"},
        Case{"(L2)", out_list(Logical{-7}), " T|\n"},
        Case{"(A13)", out_list("abcdefghijklmnopqrst"), "abcdefghijklm|\n"},
        Case{"(A5)", out_list("v4.0"), " v4.0|\n"}, Case{"(A)", out_list("ab  "), "ab  |\n"},
        Case{"(1x,a9,i1,a1,i2a1)", out_list("name", 3, ":", 12, "."), "      name3:12.|\n"},
        Case{"(A,A)", out_list("x\ry", "z"), "xyz|\n"}));

// Blanks and lowercase are allowed in a format, and // writes an empty record. A doubled quote
// stands for one quote. Repeated groups nest, and text after the closing parenthesis is ignored.
INSTANTIATE_TEST_SUITE_P(
    Syntax, Records,
    ::testing::Values(
        Case{"( i 1 , 2 X , a )", out_list(4, "b"), "4  b|\n"},
        Case{"(I3/I3//I3)", out_list(1, 2, 3), "  1|\n  2|\n|\n  3|\n"},
        Case{"('it''s',I2)", out_list(5), "it's 5|\n"},
        Case{"(\"say \"\"hi\"\"\",I2)", out_list(5), "say \"hi\" 5|\n"},
        Case{"('a', 3('b', 2('c')))", {}, "abccbccbcc|\n"},
        Case{"(1x,50('*'))", {}, " " + repeated("*", 50) + "|\n"},
        Case{"(1('@'))", {}, "@|\n"},
        Case{"(2(1(1(1(1(1(1(1(1(1(1(1(1(1(1(1(1(1(1(1('x'))))))))))))))))))))))", {}, "xx|\n"},
        Case{"(I2)  ", out_list(1), " 1|\n"}));

// Reversion starts a new record: 60 items under 25(1X,I3) give records of 25, 25 and 10. After the
// last item, output continues up to the next data descriptor, so (I2,/) adds an empty record and
// the trailing I= is still written. Reversion goes back to the last outermost group together with
// its repeat count. Trailing X and T moves write nothing, while T backwards overwrites what is
// already there.
INSTANTIATE_TEST_SUITE_P(
    Control, Records,
    ::testing::Values(
        Case{"(25(1X,I3))", numbers(60),
             i3_values(1, 25) + "|\n" + i3_values(26, 50) + "|\n" + i3_values(51, 60) + "|\n"},
        Case{"(/,14(3X,I4,2X))", numbers(15),
             "|\n" + [] {
               std::string s;
               for (int k = 1; k <= 14; ++k) s += "   " + std::string(k < 10 ? "   " : "  ") + std::to_string(k) + "  ";
               // The record ends after the 14th I4, because the last 2X only moves the position.
               // The 15th item reverts to the group and gets a record of its own: 3X and then 15
               // under I4.
               return s.substr(0, s.size() - 2);  // the closing 2X moves only
             }() + "|\n     15|\n"},
        Case{"(T2,'X',I2,'HORS LIMITE')", out_list(7), " X 7HORS LIMITE|\n"},
        Case{"(I2,/)", out_list(7), " 7|\n|\n"},
        Case{"(/T14,15('I=',I2,6X))", out_list(1, 2, 3, 4),
             "|\n             I= 1      I= 2      I= 3      I= 4      I=|\n"},
        // No group: reversion to the start.
        Case{"('v',I2)", out_list(1, 2), "v 1|\nv 2|\n"},
        // The last outermost group with its repeat count; nested groups inside it.
        Case{"('h',2(I1,'-'),3(I1,2(':')))", out_list(1, 2, 3, 4, 5, 6, 7),
             "h1-2-3::4::5::|\n6::7::|\n"},
        Case{"(T20,'SEUIL=  ',F8.4)", out_list(0.5f), "                   SEUIL=    0.5000|\n"},
        Case{"(I2,5X)", out_list(3), " 3|\n"}, Case{"(I2,T30)", out_list(3), " 3|\n"},
        Case{"(5X,'a',T2,'b')", {}, " b   a|\n"},
        Case{"('abcdef',T3,'XY',T10,'z')", {}, "abXYef   z|\n"},
        Case{"(' ',I2,'  ')", out_list(3), "  3  |\n"}));

// T5 after two characters leaves two blank columns, and the 97 one-character items fill a single
// record of 101 characters.
TEST(FormattedWrite, TBackwardsOverwrites) {
  Console c;
  std::vector<char> row(kLetters97.begin(), kLetters97.end());
  write(c.units, 6, "('1','?',T5,97A1)", std::span<const char>(row.data(), row.size()));
  EXPECT_EQ(c.screen(), "1?  " + kLetters97 + "|\n");
}

// The whole variable is one record. What the write does not cover is blanked, and no earlier text
// survives.
TEST(FormattedWrite, TextVariableIsOneBlankFilledRecord) {
  Text t(10, "old text!!");
  write(t, "(I3,'x')", 42);
  EXPECT_EQ(t.view(), " 42x      ");
}

// A record longer than the variable is refused without touching it. A text variable reports itself
// as unit -1.
TEST(FormattedWrite, TextVariableTooShortFailsAndKeepsIt) {
  Text t(4, "keep");
  try {
    write(t, "(I5)", 42);
    FAIL() << "no failure";
  } catch (const RecordError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Record longer than the text variable in file 'text variable' at line 1 (unit -1): record of 5 "
              "characters, variable of 4");
  }
  EXPECT_EQ(t.view(), "keep");
}

// The slash would start a second record, which a text variable cannot hold, so nothing is written.
TEST(FormattedWrite, TextVariableHoldsOneRecordOnly) {
  Text t(10, "unchanged!");
  try {
    write(t, "(I2/I2)", 1, 2);
    FAIL() << "no failure";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(),
              "Write past the end of the text variable in file 'text variable' at line 1 (unit -1): a second record");
  }
  EXPECT_EQ(t.view(), "unchanged!");
}

TEST(FormattedWrite, FormatBuiltInATextVariable) {
  // Trailing blanks after the closing parenthesis are ignored.
  Text format(30);
  // This builds (1x,a9,i1,a1,i2a1), and the variable's trailing blanks follow the closing
  // parenthesis.
  write(format, "(a,i1,a)", "(1x,a9,i", 1, ",a1,i2a1)");
  Console c;
  write(c.units, 6, format, "N", 7, "=", 42, ":");
  EXPECT_EQ(c.screen(), "         N7=42:|\n");
}

struct Failure {
  const char* format;
  OutList items;
  const char* diagnostic;
};

class WriteFailures : public ::testing::TestWithParam<Failure> {};

TEST_P(WriteFailures, Diagnostic) {
  const Failure& f = GetParam();
  Console c;
  write(c.units, 6, "('first')");
  try {
    write_items(c.units, 6, f.format, f.items);
    FAIL() << "no failure for " << f.format;
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(), f.diagnostic);
    EXPECT_EQ(std::string(e.what()), f.diagnostic);
  }
}

// The column is the 1-based place of the fault in the format: Q in (I3,Q2) is at 5, F in (F5) is
// at 2, and a missing ')' is reported one past the last character.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailures,
    ::testing::Values(
        Failure{"(I3)", out_list(1.5f),
                "Data item does not match its edit descriptor in file 'standard output' at line 2 (unit 6): item 1 "
                "is a real, descriptor I3"},
        Failure{"('x')", out_list(1),
                "Format has no data descriptor for the remaining items in file 'standard output' at line 2 (unit "
                "6): 1 items left"},
        Failure{"(I3,Q2)", out_list(1),
                "Invalid format specification in file 'standard output' at line 2 (unit 6): unknown edit "
                "descriptor in '(I3,Q2)' at column 5"},
        Failure{"(I3", out_list(1),
                "Invalid format specification in file 'standard output' at line 2 (unit 6): missing ')' in '(I3' "
                "at column 4"},
        Failure{"(F5)", out_list(1.0f),
                "Invalid format specification in file 'standard output' at line 2 (unit 6): descriptor F needs w.d "
                "in '(F5)' at column 2"}));

// A format 21 groups deep inside its outer parentheses is rejected with RecordError.
TEST(FormattedWrite, GroupsDeeperThan20LevelsAreRefused) {
  std::string f = "(" + repeated("(", 21) + "'x'" + repeated(")", 21) + ")";
  Console c;
  EXPECT_THROW(write(c.units, 6, f), RecordError);
}

}  // namespace
}  // namespace tavrin::records
