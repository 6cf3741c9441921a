/*
 * Checks what write_banner prints through a console rig and how much input it reads. BannerRig
 * fills the run information with fixed values so the banner's text is predictable. Each test calls
 * write_banner on rig.c, then compares the written text from take() and the input left unread from
 * rest(). The cases cover the whole text, which codes show the user and host lines, the cut of
 * long values, and the wait for a return.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "console/console_rig.h"
#include "app/banner.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// The icode given here decides which lines appear: codes 0 and 1 show the user and host lines,
// higher codes leave them out.
struct BannerRig : ConsoleRig {
  explicit BannerRig(std::string input, std::int32_t icode = 0) : ConsoleRig(std::move(input)) {
    RunInfo& ri = c.run_info;
    ri.pname[1] = "Tavrin";
    ri.pvers[1] = " 1.4";
    ri.pdate[1] = "2022-07-24";
    ri.date0 = "2024-01-31";
    ri.time0 = "09:30:05";
    ri.usern = "geologist";
    ri.hostn = "testhost";
    ri.osname = "Linux6.1.0";
    ri.hardw = "i86-2.4GHz";
    ri.icode = icode;
  }
};

// The expected banner for icode 0, 36 lines, each field followed by '|'.
const std::string kBanner =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @|\n"
    " @          MAIN PROGRAM: Tavrin|\n"
    " @               Version: 1.4|\n"
    " @                  Date: 2022-07-24|\n"
    " @|\n"
    " @-------------------------------------------------|\n"
    " @|\n"
    " @       Starting on 2024-01-31 at 09:30:05|\n"
    " @      User: geologist|\n"
    " @      Host: testhost|\n"
    " @    System: Linux6.1.0|\n"
    " @       CPU: i86-2.4GHz|\n"
    " @|\n"
    " @-------------------------------------------------|\n"
    " @|\n"
    " @                   Written by:|\n"
    " @              the Tavrin developers|\n"
    " @|\n"
    " @               Adapted/updated by:|\n"
    " @             the Tavrin contributors|\n"
    " @           (see the project's history)|\n"
    " @|\n"
    " @                 Maintained by:|\n"
    " @             the Tavrin maintainers|\n"
    " @|\n"
    " @                   Hosted by:|\n"
    " @               the Tavrin project|\n"
    " @            see the project's README|\n"
    " @             for contact and updates|\n"
    " @|\n"
    " @      Report of any problem is appreciated|\n"
    " @|\n"
    " @-------------------------------------------------|\n"
    " @             HIT RETURN TO CONTINUE|\n"
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n";

// The first input line is taken by the wait whatever it holds; only that one line is read, so
// "next" stays.
TEST(Banner, WholeBannerThenOneLineIsRead) {
  BannerRig rig("anything at all\nnext\n");
  app::write_banner(rig.c);
  EXPECT_EQ(rig.take(), kBanner);
  EXPECT_EQ(rig.rest(), "next\n");
}

TEST(Banner, UserAndHostOnlyForCodesZeroAndOne) {
  for (std::int32_t code : {0, 1, 2, 3}) {
    BannerRig rig("\n", code);
    app::write_banner(rig.c);
    const std::string t = rig.take();
    const bool shown = code <= 1;
    EXPECT_EQ(t.find(" @      User: geologist|\n") != std::string::npos, shown) << code;
    EXPECT_EQ(t.find(" @      Host: testhost|\n") != std::string::npos, shown) << code;
    // Leaving out the two lines turns 36 lines into 34.
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), shown ? 36 : 34) << code;
  }
}

TEST(Banner, BlankLoginAndLongHost) {
  BannerRig rig("\n");
  rig.c.run_info.usern = "";
  rig.c.run_info.hostn = "a-very-long-host-name.example.invalid.domain";  // cut to its 35 characters
  app::write_banner(rig.c);
  const std::string t = rig.take();
  // An empty login still gives its User line, with a blank field.
  EXPECT_NE(t.find(" @      User:  |\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" @      Host: a-very-long-host-name.example.inval|\n"), std::string::npos) << t;
}

// With no line to read, the wait throws RecordError instead of returning.
TEST(Banner, WaitAtEndOfInputIsAFailedRead) {
  BannerRig rig("");
  EXPECT_THROW(app::write_banner(rig.c), records::RecordError);
}

// Without the wait the banner text is the same, prompt line included, but no input is read.
TEST(Banner, BatchRunDoesNotWait) {
  BannerRig rig("kept\n");
  rig.c.banner_waits = false;
  app::write_banner(rig.c);
  EXPECT_EQ(rig.take(), kBanner);
  EXPECT_EQ(rig.rest(), "kept\n");
}

}  // namespace
}  // namespace tavrin::console
