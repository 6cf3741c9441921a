/*
 * Checks the framed headers and tails the console prints: submenuhead's title box, the error and
 * warning frames, and the pause in their tails. Each case draws on a fresh ConsoleRig and compares
 * the whole screen from take, so every expected line ends in '|'. The pause tests also read what
 * is left of the input, to show how many lines a tail consumes.
 */
#include <gtest/gtest.h>

#include "console/console_rig.h"
#include "console/frames.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// The tag is "v" followed by the trimmed version and is right-aligned so the date always ends the
// line. The name field gives way to it: "averyveryverylongrou" keeps 20 characters before "v1".
TEST(Submenuhead, NameKeepsItsColumnsAndTheVersionIsTrimmedIntoItsTag) {
  struct Case {
    std::string_view name, version, date, title_line;
  };
  const Case cases[] = {
      {"initsio2   ", " 4.0", "2012-04-25", " @ subroutine initsio2              v4.0 2012-04-25|\n"},
      {"opef2               ", " 5.2", "2023-04-25", " @ subroutine opef2                 v5.2 2023-04-25|\n"},
      // A blank version leaves the bare "v"; a long one shows its first five characters.
      {"x", "    ", "2020-01-01", " @ subroutine x                        v 2020-01-01|\n"},
      {"x", " 12.345 ", "2020-01-01", " @ subroutine x                    v12.3 2020-01-01|\n"},
      // A name too long for the title is cut at the 33rd column.
      {"averyveryverylongroutinename", "1", "2020-01-01",
       " @ subroutine averyveryverylongrou    v1 2020-01-01|\n"},
  };
  // Each case gets its own rig so that screens and settings never carry over.
  for (const Case& k : cases) {
    ConsoleRig rig;
    submenuhead(rig.c, k.name, k.version, k.date);
    EXPECT_EQ(rig.take(), " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n" + std::string(k.title_line) +
                              " @=================================================|\n");
  }
}

// The name is placed as given, trailing blanks included: "inchardef  " is 11 characters and gets
// two blanks in front. A name longer than thirteen, such as the padded "opef2", still leaves the
// frame's border in place.
TEST(ErrorFrame, HeadShowsTheNameRightJustifiedInThirteenColumns) {
  struct Case {
    std::string_view name, line;
  };
  const Case cases[] = {
      {"inchardef  ", " ***          subroutine   inchardef            ***|\n"},
      {"inintegvindef", " ***          subroutine inintegvindef          ***|\n"},
      {"opef2               ", " ***          subroutine opef2                  ***|\n"},
  };
  for (const Case& k : cases) {
    // The single empty input line is the RETURN the tail's pause reads.
    ConsoleRig rig("\n");
    // Neither the version nor the date appears anywhere in the error frame.
    errorhead(rig.c, k.name, " 1.5", "2024-02-05");
    errortail00(rig.c);
    EXPECT_EQ(rig.take(),
              " **************************************************|\n"
              " **************************************************|\n"
              " ***                                            ***|\n" +
                  std::string(k.line) +
                  " ***                                            ***|\n"
                  " ***                   ERROR                    ***|\n"
                  " ***                                            ***|\n"
                  " **************************************************|\n"
                  " **************************************************|\n"
                  " ===> HIT RETURN TO CONTINUE|\n"
                  " **************************************************|\n");
  }
}

// The warning frame uses slashes and has no blank padding rows, but it ends with the same pause
// line and border.
TEST(WarningFrame, HeadAndTail) {
  ConsoleRig rig("\n");
  warninghead(rig.c, "opef2               ", " 5.2", "2023-04-25");
  warningtail00(rig.c);
  EXPECT_EQ(rig.take(),
            " //////////////////////////////////////////////////|\n"
            " ///          subroutine opef2                  ///|\n"
            " ///                  WARNING                   ///|\n"
            " //////////////////////////////////////////////////|\n"
            " ===> HIT RETURN TO CONTINUE|\n"
            " //////////////////////////////////////////////////|\n");
}

// The pause reads at most one line. With pausemsg off it prints no prompt and reads nothing; with
// a command file open, the prompt asks to resume commands instead.
TEST(FrameTails, PauseReadsOneLineOrNothing) {
  struct Case {
    const char* what;
    bool pausemsg, cmdopen;
    std::string input;
    std::string screen;  // of errortail00
    std::string left;    // input not consumed
  };
  const std::string stars = " **************************************************|\n";
  // In the first case "anything" is consumed and ignored, leaving "next". In the last case an
  // empty input is not an error and the tail finishes as after a RETURN.
  const Case cases[] = {
      {"a typed line is consumed and ignored", true, false, "anything\nnext\n",
       " ===> HIT RETURN TO CONTINUE|\n" + stars, "next\n"},
      {"command file prompt", true, true, "\n", " ===> HIT RETURN TO RESUME COMMANDS|\n" + stars, ""},
      {"no pause", false, false, "next\n", stars, "next\n"},
      {"end of input goes on as after RETURN", true, false, "", " ===> HIT RETURN TO CONTINUE|\n" + stars, ""},
  };
  for (const Case& k : cases) {
    ConsoleRig rig(k.input);
    // Set after construction, because the rig's setup turned pausemsg on; logical converts a bool
    // into the block's logical value.
    rig.c.io.pausemsg = logical(k.pausemsg);
    rig.c.io.cmdopen = logical(k.cmdopen);
    errortail00(rig.c);
    EXPECT_EQ(rig.take(), k.screen) << k.what;
    EXPECT_EQ(rig.rest(), k.left) << k.what;
  }
}

}  // namespace
}  // namespace tavrin::console
