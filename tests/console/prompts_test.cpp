/*
 * Checks the prompts that ask for a value: integlen, inchardef for text with a default, and
 * inintegvindef for an integer inside bounds. Each test feeds typed lines through a ConsoleRig and
 * compares the value, the screen and sometimes the status. A refused integer shows an error frame
 * whose pause consumes the next line, so the inputs interleave answers with RETURNs. When input
 * ends, the prompts raise a RecordError naming the question.
 */
#include <gtest/gtest.h>

#include "console/console_rig.h"
#include "console/prompts.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// The dotted line that opens and closes a dialogue while more output is on; the short dialogue
// shows it gone when that level is off.
constexpr std::string_view kDots = " ..........................................|\n";

// The minus sign counts: -5 gives 2, and the lowest int32 gives 11.
TEST(Integlen, CharactersOfTheDecimalText) {
  const std::pair<std::int32_t, int> cases[] = {
      {0, 1}, {7, 1}, {999999, 6}, {1000000, 7}, {-5, 2}, {2147483647, 10}, {-2147483648, 11}};
  for (const auto& [v, n] : cases) EXPECT_EQ(integlen(v), n) << v;
}

TEST(Inchardef, EmptyAnswerTakesTheDefault) {
  ConsoleRig rig("\n");
  records::Text name(250, "?");
  std::int32_t status = 9;
  // The default is the variable's own text, so the empty answer keeps "?". status starts at 9 to
  // show that the call sets it to 0.
  inchardef(rig.c, name, "PARAMETERS file name", name.view(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(name.trimmed_right(), "?");
  EXPECT_EQ(rig.take(), std::string(kDots) +
                            " Enter PARAMETERS file name|\n"
                            " or return for default value|\n"
                            " Default = ?|\n"
                            " ichar =  32 => use default value|\n"
                            " New value = ?" +
                            std::string(249, ' ') + "|\n" + std::string(kDots));
}

TEST(Inchardef, AnswersAndWhatTheyGive) {
  struct Case {
    const char* what;
    std::string input;
    std::size_t length;
    std::string value;
    bool default_line;
  };
  // A blank or tab as the first character selects the default, whatever follows. Only 80
  // characters of a line are read, and the answer is cut to the Text's length, so a length of 4
  // gives "abcd".
  const Case cases[] = {
      {"typed name", "data.txt\n", 30, "data.txt", false},
      {"leading blank selects the default", "  data.txt\n", 30, "dflt", true},
      {"leading tab selects the default", "\tdata.txt\n", 30, "dflt", true},
      {"only 80 characters are read", std::string(85, 'x') + "\n", 100, std::string(80, 'x'), false},
      {"cut to the variable", "abcdefghij\n", 4, "abcd", false},
  };
  for (const Case& k : cases) {
    ConsoleRig rig(k.input);
    records::Text value(k.length, "old");
    std::int32_t status = 0;
    inchardef(rig.c, value, "DATA file name", "dflt", status);
    EXPECT_EQ(value.trimmed_right(), k.value) << k.what;
    // A leading tab also produces the "ichar =  32" line.
    EXPECT_EQ(rig.take().find(" ichar =  32 => use default value|") != std::string::npos, k.default_line) << k.what;
  }
}

TEST(Inchardef, ShortDialogueWithoutMoreOutput) {
  ConsoleRig rig("\n");
  rig.c.io.outlevel[2] = logical(false);
  records::Text value(5);
  std::int32_t status = 0;
  // The question is trimmed on both sides. The new value is padded to the Text's 5 characters:
  // "out  ".
  inchardef(rig.c, value, "  OUTPUT file name ", "out", status);
  EXPECT_EQ(rig.take(),
            " Enter OUTPUT file name|\n"
            " ichar =  32 => use default value|\n"
            " New value = out  |\n");
}

// The error carries unit 5, the input unit set up by the rig.
TEST(Inchardef, EndOfInputStopsNamingTheQuestion) {
  ConsoleRig rig("");
  records::Text value(30, "?");
  std::int32_t status = 0;
  try {
    inchardef(rig.c, value, "PARAMETERS file name", value.view(), status);
    FAIL() << "no stop";
  } catch (const records::RecordError& e) {
    EXPECT_EQ(e.message(), "Input ended while asking for 'PARAMETERS file name'");
    EXPECT_EQ(e.unit(), 5);
  }
}

// The frame and messages of a refused answer, between the question and the next one.
std::string refused(std::string_view first, std::string_view second) {
  // The error frame of inintegvindef, then two message lines, then the pause. first is the echoed
  // or unreadable answer, and second is the "outside" or "RETRYING" line.
  return std::string(
             " **************************************************|\n"
             " **************************************************|\n"
             " ***                                            ***|\n"
             " ***          subroutine inintegvindef          ***|\n"
             " ***                                            ***|\n"
             " ***                   ERROR                    ***|\n"
             " ***                                            ***|\n"
             " **************************************************|\n"
             " **************************************************|\n") +
         std::string(first) + std::string(second) +
         " ===> HIT RETURN TO CONTINUE|\n"
         " **************************************************|\n";
}

// After the refusal the whole question is asked again with the default still 3. The accepted value
// is echoed right-justified in twelve columns after two blanks.
TEST(Inintegvindef, WholeDialogueWithAnOutOfRangeAnswer) {
  // "11", the pause, then "10".
  ConsoleRig rig("11\n\n10\n");
  std::int32_t iv = 0, status = 0;
  inintegvindef(rig.c, iv, "run info code", 3, 1, 10, status);
  EXPECT_EQ(iv, 10);
  const std::string question = std::string(kDots) +
                               " Enter run info code|\n"
                               " inside  [1,10]|\n"
                               " or return for default value|\n"
                               " Default =            3|\n";
  EXPECT_EQ(rig.take(), question +
                            refused(" run info code =           11|\n", " outside [1,10]|\n") + question +
                            " New value =            10|\n" + std::string(kDots));
}

// "7 8" takes its first number and "+7" is read as 7. "-0" reads as 0, which is outside [1,10], so
// it is refused. "abc" and "1.5" are unreadable and refused. An empty answer and " 9" both take
// the default 4, as a leading blank selects it. The long answer is read as nineteen zeros and a 1,
// giving 1.
TEST(Inintegvindef, AnswersAcceptedAndRefused) {
  struct Case {
    std::string input;
    std::int32_t iv;  // the value accepted in the end
    int refusals;
  };
  // Each refusal pauses: its RETURN is the line after the refused answer.
  const Case cases[] = {
      {"10\n", 10, 0},        {"11\n\n0\n\n5\n", 5, 2}, {"7 8\n", 7, 0},   {"+7\n", 7, 0},
      {"-0\n\n1\n", 1, 1},    {"abc\n\n2\n", 2, 1},     {"1.5\n\n2\n", 2, 1}, {"\n", 4, 0},
      {" 9\n", 4, 0},         {"0000000000000000000123\n", 1, 0},  // read from its first 20 characters
  };
  for (const Case& k : cases) {
    ConsoleRig rig(k.input);
    std::int32_t iv = 0, status = 0;
    inintegvindef(rig.c, iv, "count", 4, 1, 10, status);
    EXPECT_EQ(iv, k.iv) << k.input;
    const std::string t = rig.take();
    int frames = 0;
    // Counts frames by the routine name in each frame head, so each refusal adds exactly one.
    for (std::size_t p = t.find("subroutine inintegvindef"); p != std::string::npos;
         p = t.find("subroutine inintegvindef", p + 1))
      ++frames;
    EXPECT_EQ(frames, k.refusals) << k.input;
  }
}

// An unreadable answer gives the "could not read" line and "==> RETRYING" instead of the
// outside-bounds lines. The default here is iv itself, 0.
TEST(Inintegvindef, UnreadableAnswerSaysSoAndRetries) {
  ConsoleRig rig("abc\n\n3\n");
  rig.c.io.outlevel[2] = logical(false);
  std::int32_t iv = 0, status = 0;
  inintegvindef(rig.c, iv, "run info code", iv, 0, 3, status);
  EXPECT_EQ(rig.take(), " Enter run info code|\n inside  [0,3]|\n" +
                            refused(" could not read run info code|\n", " ==> RETRYING|\n") +
                            " Enter run info code|\n inside  [0,3]|\n"
                            " New value =             3|\n");
}

// Both bounds are printed without padding, even at the int32 extremes. The lower bound is also the
// default, which the empty answer takes.
TEST(Inintegvindef, BracketIsExactlyAsWideAsItsBounds) {
  struct Case {
    std::int32_t lo, hi;
    std::string_view line;
  };
  const Case cases[] = {
      {1, 10, " inside  [1,10]|\n"},
      {-5, 100, " inside  [-5,100]|\n"},
      {-999999999, 5, " inside  [-999999999,5]|\n"},
      {-2147483647 - 1, 2147483647, " inside  [-2147483648,2147483647]|\n"},
  };
  for (const Case& k : cases) {
    ConsoleRig rig("\n");
    rig.c.io.outlevel[2] = logical(false);
    std::int32_t iv = 0, status = 0;
    inintegvindef(rig.c, iv, "value", k.lo, k.lo, k.hi, status);
    const std::string lo = std::to_string(k.lo);
    // The echo field is twelve columns wide: "-2147483648" has 11 characters and gets one blank.
    EXPECT_EQ(rig.take(), " Enter value|\n" + std::string(k.line) + " New value =  " + std::string(12 - lo.size(), ' ') +
                              lo + "|\n");
  }
}

// The default is the answer variable itself, so the refused 5 is already stored when the question
// repeats. The empty answer then takes 5 and is refused again. The five lines are "5", a pause,
// the empty answer, a pause, and "2".
TEST(Inintegvindef, RefusedAnswerBecomesTheDefaultWhenTheyAreOneVariable) {
  // "5" is refused; an empty answer then offers 5 again and is refused too; "2" ends it.
  ConsoleRig rig("5\n\n\n\n2\n");
  std::int32_t code = 0, status = 0;
  inintegvindef(rig.c, code, "run info code", code, 0, 3, status);
  EXPECT_EQ(code, 2);
  const std::string t = rig.take();
  EXPECT_NE(t.find(" Default =            5|\n"), std::string::npos) << t;
  const std::size_t first = t.find(" outside [0,3]|");
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(" outside [0,3]|", first + 1), std::string::npos) << t;
}

// With "9\n" the refusal's pause meets the end of input and goes on as after a RETURN. The
// question that follows then finds no input.
TEST(Inintegvindef, EndOfInputStopsNamingTheQuestion) {
  for (std::string input : {"", "9\n"}) {  // nothing at all; or a refusal, its pause and nothing more
    ConsoleRig rig(input);
    std::int32_t iv = 0, status = 0;
    try {
      inintegvindef(rig.c, iv, "run info code", 0, 0, 3, status);
      FAIL() << "no stop";
    } catch (const records::RecordError& e) {
      EXPECT_EQ(e.message(), "Input ended while asking for 'run info code'");
    }
  }
}

}  // namespace
}  // namespace tavrin::console
