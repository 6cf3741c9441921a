/*
 * Drives gather_run_info and choose_run_info_code through a ConsoleRig. The rig hands out scripted
 * platform readings in order, feeds scripted keyboard lines and collects the screen text for
 * take(). Each test seeds rig.c.run_info, makes one call, then checks the record fields and the
 * exact transcript. In that transcript every line ends with "|" before its newline, so trailing
 * blanks stay visible.
 */
#include <gtest/gtest.h>

#include "console/console_rig.h"
#include "console/run_start.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// Banner shared by the initialisation and dialogue expectations; it is compared byte for byte, so
// any change to the header the code prints must be made here too.
constexpr std::string_view kSwpinfoHead =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ subroutine swpinfo               v1.1 2021-02-27|\n"
    " @=================================================|\n";

TEST(GatherRunInfo, FillsTheRecordAndAnnouncesWithoutClosingRule) {
  ConsoleRig rig;
  // This compact reading is expected back below as a dashed date and a colon-separated time, with
  // the milliseconds dropped.
  rig.platform.times = {{"20240131", "093005.123"}};
  rig.platform.cpu = {1.25f};
  // Only the first field of this clock reading is kept, as iclk0.
  rig.platform.clocks = {{424242, 1000, 2147483647}};
  // These two answers make up hardw below, where 2400 MHz appears as 2.4GHz.
  rig.platform.answers = {{platform::kSelArchitecture, 10}, {platform::kSelClockMHz, 2400}};
  // Seeded nonzero so the check below shows that gathering resets the code to 0.
  rig.c.run_info.icode = 3;
  gather_run_info(rig.c, records::Text(10, "Tavrin"), records::Text(10, " 1.4"), records::Text(10, "2022-07-24"));
  // The announcement ends the screen output, and no rule line follows it.
  EXPECT_EQ(rig.take(), std::string(kSwpinfoHead) + " INITIALISING RUN INFO|\n");
  const RunInfo& ri = rig.c.run_info;
  EXPECT_EQ(ri.ilev, 1);
  EXPECT_EQ(ri.iword2, 0);
  EXPECT_EQ(ri.icode, 0);
  // Index 1 holds the program entry. pname is expected blank-padded to its own width, while pvers
  // and pdate compare exactly as passed.
  EXPECT_EQ(ri.pname[1], "Tavrin     ");
  EXPECT_EQ(ri.pvers[1], " 1.4");
  EXPECT_EQ(ri.pdate[1], "2022-07-24");
  EXPECT_EQ(ri.pname[2], "           ");  // entries 2 and 3 stay blank
  // User, host and OS names come from the rig's platform defaults, which this test does not set.
  // Host and hardware are compared trimmed, so only their text is pinned, not their width.
  EXPECT_EQ(ri.usern, "geologist ");
  EXPECT_EQ(ri.hostn.trimmed_right(), "testhost");
  EXPECT_EQ(ri.osname, "Linux6.1.0   ");
  EXPECT_EQ(ri.hardw.trimmed_right(), "i86-2.4GHz");
  EXPECT_EQ(ri.date0, "2024-01-31");
  EXPECT_EQ(ri.time0, "09:30:05");
  EXPECT_EQ(ri.cpu0, 1.25f);
  EXPECT_EQ(ri.iclk0, 424242);
}

TEST(ChooseRunInfoCode, ModesWithoutDialogue) {
  struct Case {
    const char* what;
    std::int32_t icode, code, mode;
    std::int32_t code_after, icode_after;
    std::string screen;
  };
  const std::string warning_head =
      " //////////////////////////////////////////////////|\n"
      " ///          subroutine   swpinfo              ///|\n"
      " ///                  WARNING                   ///|\n"
      " //////////////////////////////////////////////////|\n";
  const std::string warning_tail =
      " ===> HIT RETURN TO CONTINUE|\n"
      " //////////////////////////////////////////////////|\n";
  // Traces: mode 1 stores an in-range 2 in icode, but 7 lies outside [0,3], so both become 0 after
  // a warning. Mode 3 copies the stored 2 into code and ignores the 9 passed. Mode 5 zeroes both
  // and announces. Mode 6 matches no mode and leaves code and icode as they were.
  const Case cases[] = {
      {"code within range is stored", 0, 2, 1, 2, 2, ""},
      {"out of range code is reset", 2, 7, 1, 0, 0,
       warning_head +
           " RUN INFO CODE OUT OF RANGE:|\n"
           "  run info code =     7|\n"
           "  min =     0|\n"
           "  max =     3|\n"
           " ==> RESET run info code =     0|\n" +
           warning_tail},
      {"stored code is returned", 2, 9, 3, 2, 2, ""},
      {"initialisation", 3, 9, 5, 0, 0, std::string(kSwpinfoHead) + " INITIALISING RUN INFO|\n"},
      {"unknown mode changes nothing", 2, 1, 6, 1, 2,
       warning_head + " inter =     6|\n ===> NO ACTION|\n" + warning_tail},
  };
  for (const Case& k : cases) {
    // A fresh rig per case keeps icode and the transcript from leaking between cases; its single
    // RETURN answers the pause in the warning cases.
    ConsoleRig rig("\n");
    rig.c.run_info.icode = k.icode;
    std::int32_t code = k.code;
    choose_run_info_code(rig.c, code, k.mode);
    EXPECT_EQ(code, k.code_after) << k.what;
    EXPECT_EQ(rig.c.run_info.icode, k.icode_after) << k.what;
    EXPECT_EQ(rig.take(), k.screen) << k.what;
  }
}

TEST(ChooseRunInfoCode, DialogueAsksUntilTheCodeIsInRange) {
  // mode 2 starts from the stored code 1; "5" is refused (RETURN at the pause), then
  // the empty answer offers 5 again and is refused too, then "2".
  ConsoleRig rig("5\n\n\n\n2\n");
  rig.c.run_info.icode = 1;
  std::int32_t code = 0;
  // The 0 passed in is not the starting point: the menu offers the stored 1 as its default.
  choose_run_info_code(rig.c, code, 2);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(rig.c.run_info.icode, 2);
  const std::string t = rig.take();
  // Searching only the first 1000 characters and requiring position 0 checks that the transcript
  // opens with this menu.
  EXPECT_EQ(t.substr(0, 1000).find(std::string(kSwpinfoHead) +
                                   " -------------------------------------------|\n"
                                   "    RUN INFORMATION TO WRITE AND PLOT|\n"
                                   " -------------------------------------------|\n"
                                   " run info code current value =     1|\n"
                                   " date+user+host+os+hardw+main+subr+cmnd...0|\n"
                                   " date+user+host+os+hardw+main+subr     ...1|\n"
                                   " date          +os+hardw+main+subr+cmnd...2|\n"
                                   " date          +os+hardw+main+subr     ...3|\n"
                                   " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
                                   " ..........................................|\n"
                                   " Enter run info code|\n"
                                   " inside  [0,3]|\n"
                                   " or return for default value|\n"
                                   " Default =            1|\n"),
            0u)
      << t;
  // After a refusal, the default offered is the last value entered (5), not the stored 1.
  EXPECT_NE(t.find(" Default =            5|\n"), std::string::npos);
  EXPECT_NE(t.find(" New value =             2|\n"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::console
