// Free-format records: the one-record write (I12, F11.k or the 15-column exponent
// form, L2, texts with the blank rule) and the read (separators, '/', repeats, null
// values, texts) from a unit or a text variable.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "temp_dir_fixture.h"

namespace tavrin::records {
namespace {

using testing::Console;
using testing::ints;

// One free-format write: items go out as a single record, and expected is the screen text without
// its closing line feed, which the test appends before comparing.
struct WriteCase {
  OutList items;
  const char* expected;
};

class FreeWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FreeWrite, OneRecord) {
  Console c;
  // Unit 6 is the unit whose output lands on the console's screen here.
  write_list_items(c.units, 6, GetParam().items);
  EXPECT_EQ(c.screen(), std::string(GetParam().expected) + "\n");
}

// A fixed-form real takes 11 columns after the record's leading blank, with 6 minus its integer
// digits as decimals: 1.5 gets 5 decimals, 123.456 gets 3 and 999999 gets none. A magnitude that
// rounds at 7 decimals to below 0.1, or to 1,000,000 or more, takes the 15-column exponent form
// instead. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Reals, FreeWrite,
    ::testing::Values(WriteCase{out_list(1.5f), "     1.50000|"}, WriteCase{out_list(0.5f), "    0.500000|"},
                      WriteCase{out_list(0.0f), "    0.000000|"}, WriteCase{out_list(-0.0f), "    0.000000|"},
                      WriteCase{out_list(-1.5f), "    -1.50000|"}, WriteCase{out_list(123.456f), "     123.456|"},
                      WriteCase{out_list(1234567.0f), "    1.234567E+06|"},
                      WriteCase{out_list(0.05f), "    5.000000E-02|"},
                      WriteCase{out_list(-0.05f), "   -5.000000E-02|"},
                      WriteCase{out_list(999999.0f), "     999999.|"},
                      WriteCase{out_list(1000000.0f), "    1.000000E+06|"},
                      // 0.09999999 rounds to 0.1 at 7 decimals: fixed form.
                      WriteCase{out_list(0.09999999f), "    0.100000|"},
                      WriteCase{out_list(0.0999f), "    9.990000E-02|"},
                      WriteCase{out_list(1.0e-8f), "    1.000000E-08|"},
                      WriteCase{out_list(3.0e38f), "    3.000000E+38|"},
                      WriteCase{out_list(std::numeric_limits<float>::infinity()), "        Infinity|"}));

// Each record opens with one blank, even for an empty list. An integer fills 12 columns and a
// logical 2. Texts next to each other touch, as does a number after a text, but a text after a
// number gets one blank before it: " ab" then "           1" then " c".
INSTANTIATE_TEST_SUITE_P(
    Items, FreeWrite,
    ::testing::Values(WriteCase{{}, " |"}, WriteCase{out_list(7), "            7|"},
                      WriteCase{out_list(-2147483647 - 1), "  -2147483648|"},
                      WriteCase{out_list(Logical{1}, Logical{0}), "  T F|"},
                      WriteCase{out_list("test test"), " test test|"},
                      WriteCase{out_list("a", "b", 1, "c", 2.0f, "d"), " ab           1 c    2.00000 d|"},
                      // The optimizer's trace line of a real run.
                      WriteCase{out_list("call optimisation with f1 = ", 5.57342f, " x = ", -0.170642f, -2.79698f,
                                         -2.67975f, 0.105173f),
                                " call optimisation with f1 =     5.57342  x =   -0.170642   -2.79698   -2.67975   "
                                "0.105173|"}));

TEST(FreeWrite, LongListStaysOnOneRecord) {
  Console c;
  std::vector<std::int32_t> v(100, 1);
  write_list(c.units, 6, std::span<const std::int32_t>(v));
  // 100 integers of 12 columns give 1 + 1200 + 1 = 1202 characters: the leading blank, the fields
  // and a single line feed, so the record is never broken.
  EXPECT_EQ(c.out.str().size(), 1u + 100u * 12u + 1u);
  EXPECT_EQ(c.out.str().back(), '\n');
}

// An expected value of -1 marks an item the read left as it was.
struct ReadCase {
  const char* input;
  std::vector<std::int32_t> expected;  // items start at -1
  ReadStatus status;
};

class FreeReadIntegers : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FreeReadIntegers, FromTheKeyboard) {
  const ReadCase& c = GetParam();
  Console con(c.input);
  std::vector<std::int32_t> v(c.expected.size(), -1);
  // With the last argument true the outcome comes back as this status; the diagnostics tests below
  // pass false and catch a RecordError instead.
  EXPECT_EQ(read_list_items(con.units, 5, ints(v), true), c.status) << "'" << c.input << "'";
  EXPECT_EQ(v, c.expected) << "'" << c.input << "'";
}

// One-record inputs read the same from a text variable (without the line feed).
class FreeReadOneRecord : public FreeReadIntegers {};

TEST_P(FreeReadOneRecord, FromATextVariable) {
  const ReadCase& c = GetParam();
  // Every one-record input ends in its line feed, so dropping the last character leaves the
  // record; "\n" leaves an empty one.
  const std::string record(c.input, std::string(c.input).size() - 1);
  // The text variable is three columns longer than the record, and the same expected results show
  // those extra columns change nothing.
  const Text t(record.size() + 3, record);
  std::vector<std::int32_t> v(c.expected.size(), -1);
  EXPECT_EQ(read_list_items(t, ints(v), true), c.status) << "'" << c.input << "'";
  EXPECT_EQ(v, c.expected) << "'" << c.input << "'";
}

// "5 abc" fills its one item and stops before abc; a leading comma or ",," is a null value that
// leaves -1; "1 ,3" has one separator, so a third item hits End; "3*4" gives 4 three times and "2*
// " two nulls; "/" ends the read with Ok; 2147483648 exceeds int32 and is an Error, as are quoted
// or trailing-character values.
const auto kOneRecordCases = ::testing::Values(
        ReadCase{"5 abc\n", {5}, ReadStatus::Ok}, ReadCase{"abc\n", {-1}, ReadStatus::Error},
        ReadCase{"1.5\n", {-1}, ReadStatus::Error}, ReadCase{"/\n", {-1}, ReadStatus::Ok},
        ReadCase{",7\n", {-1, 7}, ReadStatus::Ok}, ReadCase{"1,,3\n", {1, -1, 3}, ReadStatus::Ok},
        ReadCase{"1 , , 3\n", {1, -1, 3}, ReadStatus::Ok}, ReadCase{"1 ,3\n", {1, 3, -1}, ReadStatus::End},
        ReadCase{"1\t2,\t3\n", {1, 2, 3}, ReadStatus::Ok}, ReadCase{"3*4 5\n", {4, 4, 4, 5}, ReadStatus::Ok},
        ReadCase{"2* 9\n", {-1, -1, 9}, ReadStatus::Ok}, ReadCase{"1 2/ 3\n", {1, 2, -1}, ReadStatus::Ok},
        ReadCase{"+4 -0\n", {4, 0}, ReadStatus::Ok}, ReadCase{"-\n", {-1}, ReadStatus::Error},
        ReadCase{"2147483648\n", {-1}, ReadStatus::Error}, ReadCase{"'5'\n", {-1}, ReadStatus::Error},
        ReadCase{"1 2x\n", {1, -1}, ReadStatus::Error}, ReadCase{"1!\n", {-1}, ReadStatus::Error},
        ReadCase{"\n", {-1}, ReadStatus::End}, ReadCase{"1 2\n", {1, 2, -1}, ReadStatus::End});

INSTANTIATE_TEST_SUITE_P(OneRecord, FreeReadIntegers, kOneRecordCases);
INSTANTIATE_TEST_SUITE_P(OneRecord, FreeReadOneRecord, kOneRecordCases);

// Only the keyboard test takes these, because FreeReadOneRecord drops just the final line feed and
// would keep the inner ones.
INSTANTIATE_TEST_SUITE_P(
    SeveralRecords, FreeReadIntegers,
    ::testing::Values(
        // A value never continues on the next record; empty records are skipped.
        ReadCase{"1 2\n\n   \n3\n", {1, 2, 3}, ReadStatus::Ok}, ReadCase{"12\n34\n", {12, 34}, ReadStatus::Ok},
        // A comma closing one record and one opening the next make a null value;
        // the end of a record is a blank, so "1" then ",2" is just two values.
        ReadCase{"1,\n,3\n", {1, -1, 3}, ReadStatus::Ok}, ReadCase{"1\n,2\n", {1, 2}, ReadStatus::Ok}));

TEST(FreeRead, ParametersRecordContinuesOnFollowingLinesAndSkipsTheRest) {
  // Seven integers over two lines, the rest of the second line ignored; the next read
  // starts on a new line.
  Console con("1 200 90\n2718 60 0 1 comment 99\n0 0\n");
  // nsel and nlist start at -1, so the checks show that the second read assigned them.
  std::int32_t mode, ntrial, ipct, iseed, maxit, noprt, iverb, nsel = -1, nlist = -1;
  read_list(con.units, 5, mode, ntrial, ipct, iseed, maxit, noprt, iverb);
  read_list(con.units, 5, nsel, nlist);
  EXPECT_EQ(std::vector<std::int32_t>({mode, ntrial, ipct, iseed, maxit, noprt, iverb}),
            std::vector<std::int32_t>({1, 200, 90, 2718, 60, 0, 1}));
  EXPECT_EQ(nsel, 0);
  EXPECT_EQ(nlist, 0);
  EXPECT_EQ(con.units.line(5), 3);
}

TEST(FreeRead, SearchRecordOfFourIntegersAndAReal) {
  Console con("120 10 215 30 0.3\n");
  std::int32_t a1, p1, a3, p3;
  float r = 0;
  read_list(con.units, 5, a1, p1, a3, p3, r);
  // 120 + 10 + 215 + 30 = 375.
  EXPECT_EQ(a1 + p1 + a3 + p3, 375);
  EXPECT_EQ(r, 0.3f);
}

struct RealCase {
  const char* input;
  float expected;
};

class FreeReadReals : public ::testing::TestWithParam<RealCase> {};

TEST_P(FreeReadReals, Value) {
  const Text t(20, GetParam().input);
  float v = -1.0f;
  ASSERT_EQ(read_list_or_status(t, v), ReadStatus::Ok) << GetParam().input;
  EXPECT_EQ(v, GetParam().expected) << GetParam().input;
}

// The exponent letter may be e, E, d or Q, or left out when a sign follows the digits: "1.5+2" is
// 1.5 × 10^2 = 150. "2*7.5" repeats the value, but only one item is there to take it.
INSTANTIATE_TEST_SUITE_P(Cases, FreeReadReals,
                         ::testing::Values(RealCase{"1.5", 1.5f}, RealCase{"-2", -2.0f}, RealCase{".25", 0.25f},
                                           RealCase{"3.", 3.0f}, RealCase{"1e3", 1000.0f}, RealCase{"1E+3", 1000.0f},
                                           RealCase{"2.5d-1", 0.25f}, RealCase{"1Q2", 100.0f},
                                           RealCase{"1.5+2", 150.0f}, RealCase{"1.5-1", 0.15f},
                                           RealCase{"0.1", 0.1f}, RealCase{"2*7.5", 7.5f}));

TEST(FreeRead, BadRealsTakeTheErrorBranch) {
  // "1e999" is beyond the float range. Every failing case leaves v at its starting -1.
  for (const char* input : {"1.2.3", "e5", ".", "1e", "1e+", "x", "1.5a", "1e999"}) {
    const Text t(10, input);
    float v = -1.0f;
    EXPECT_EQ(read_list_or_status(t, v), ReadStatus::Error) << input;
    EXPECT_EQ(v, -1.0f) << input;
  }
}

TEST(FreeRead, TextsAndLogicals) {
  // The doubled quote in 'it''s' is one quote, and double quotes also delimit a text. The unquoted
  // word ends at the comma, and 2*x sends x to two items.
  Console con("'it''s' \"say\" word,T .f. 2*x\n");
  Text a(6), b(3), c(5), d(2), e(2);
  // t starts false and f starts true, so the checks show both were assigned.
  Logical t{0}, f{1};
  read_list(con.units, 5, a, b, c, t, f, d, e);
  EXPECT_EQ(a.view(), "it's  ");
  EXPECT_EQ(b.view(), "say");
  EXPECT_EQ(c.view(), "word ");
  EXPECT_EQ(t.word, 1);
  EXPECT_EQ(f.word, 0);
  EXPECT_EQ(d.view(), "x ");
  EXPECT_EQ(e.view(), "x ");
}

TEST(FreeRead, DiagnosticsWithoutErrorBranch) {
  Console con("10 20\n30 4x\n");
  std::int32_t a, b, c, d;
  try {
    read_list(con.units, 5, a, b, c, d);
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(),
              "Illegal character in numeric input in file 'standard input' at line 2 (unit 5): item 4, columns "
              "4-5, found '4x'");
  }
  // One value, then end of file: the message names the line where the read began and how many
  // values it got.
  Console empty("1\n");
  try {
    read_list(empty.units, 5, a, b);
    FAIL();
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(),
              "Attempt to read past end of file in file 'standard input' at line 2 (unit 5): the read that began "
              "at line 1 found 1 of its 2 values");
  }
}

TEST(FreeRead, RepeatCountsAndShortRecordsSayWhatWasFound) {
  struct Case {
    const char* name;
    const char* input;
    const char* diagnostic;
  };
  // Columns span the whole repeat token, count and value together. A count past the int32 range is
  // out of range rather than a repeat error, and an empty input has no line where a read began to
  // report.
  const Case cases[] = {
      {"zero repeat count", "1 0*5 3\n",
       "Repeat count must be at least 1 in free-format input in file 'standard input' at line 1 (unit 5): columns "
       "3-5, found '0*5'"},
      {"zero repeat of null values", "0* 1 2\n",
       "Repeat count must be at least 1 in free-format input in file 'standard input' at line 1 (unit 5): columns "
       "1-2, found '0*'"},
      {"repeat count past the integers", "99999999999*1\n",
       "Value out of range in numeric input in file 'standard input' at line 1 (unit 5): columns 1-13, found "
       "'99999999999*1'"},
      {"six of seven values over two lines", "1 200 90\n2718 60 0\n",
       "Attempt to read past end of file in file 'standard input' at line 3 (unit 5): the read that began at "
       "line 1 found 6 of its 7 values"},
      {"nothing at all", "",
       "Attempt to read past end of file in file 'standard input' at line 1 (unit 5)"},
  };
  for (const Case& c : cases) {
    Console con(c.input);
    std::vector<std::int32_t> v(7, -1);
    try {
      read_list_items(con.units, 5, ints(v), false);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const RecordError& e) {
      EXPECT_EQ(e.diagnostic(), c.diagnostic) << c.name;
    }
  }
  // The largest int32 count is accepted and fills just the two items present: 8 + 8 = 16.
  Console large("2147483647*8\n");
  std::int32_t a = 0, b = 0;
  read_list(large.units, 5, a, b);
  EXPECT_EQ(a + b, 16) << "the largest repeat count fills what there is";
}

class ParametersFile : public testing::TempDir {};

TEST_F(ParametersFile, ReadsLikeTheKeyboard) {
  // The file ends its first line with CR LF and its last line with no line feed at all.
  put("PARAMETERS", "1 200 90 2718 60 0 1\r\n0 0");
  Console con;
  ASSERT_TRUE(con.units.open(3, path("PARAMETERS"), "old"));
  std::int32_t v[7], nsel = -1, nlist = -1;
  std::span<std::int32_t> seven(v);
  read_list(con.units, 3, seven);
  read_list(con.units, 3, nsel, nlist);
  EXPECT_EQ(v[3], 2718);
  EXPECT_EQ(v[6], 1);
  EXPECT_EQ(nlist, 0);
  float r;
  // Both lines are consumed, so a further read on unit 3 gets End.
  EXPECT_EQ(read_list_or_status(con.units, 3, r), ReadStatus::End);
}

}  // namespace
}  // namespace tavrin::records
