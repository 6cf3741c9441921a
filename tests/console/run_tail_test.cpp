/*
 * Checks the closing summary that write_run_tail prints from a run record and from the end
 * readings it takes from the platform. TailRig seeds the start side of c.run_info and queues one
 * end time, one clock reading and one processor time. Each test then compares one of three things:
 * the whole transcript, only the time lines between the termination line and the rule, or the
 * first row of the closing picture.
 */
#include <gtest/gtest.h>

#include "console/console_rig.h"
#include "console/run_tail.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// A run started at 2024-01-31 09:30:05, the clock at 1000 and 0.5 s of processor time.
struct TailRig : ConsoleRig {
  // end_time is the compact hours-minutes-seconds reading of the same day. The default end_cpu of
  // 2.5 against cpu0 of 0.5 gives the 2.000 seconds of CPU time seen below.
  TailRig(std::string end_time, platform::ClockReading end_clock, float end_cpu = 2.5f) {
    RunInfo& ri = c.run_info;
    ri.pname[1] = "Tavrin";
    ri.pvers[1] = " 1.4";
    ri.date0 = "2024-01-31";
    ri.time0 = "09:30:05";
    // Start count for the elapsed time; the end clock readings are measured from it at the rate in
    // their second field.
    ri.iclk0 = 1000;
    ri.cpu0 = 0.5f;
    platform.times = {{"20240131", std::move(end_time)}};
    platform.clocks = {end_clock};
    platform.cpu = {end_cpu};
  }
};

TEST(WriteRunTail, WholeSummary) {
  // (121000 - 1000) / 1000 gives 120 s elapsed, and 359999 / 1000 is about 359.999 s, shown as the
  // 6.000 mn modulo. The end seconds 01 end in 1, which picks the square picture.
  TailRig rig("093201.000", {121000, 1000, 359999});
  write_run_tail(rig.c);
  EXPECT_EQ(rig.take(),
            " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
            " @ PROGRAM Tavrin|\n"
            " @ Version: 1.4|\n"
            " @ STARTED    ON: 2024-01-31 AT 09:30:05|\n"
            " @ TERMINATED ON: 2024-01-31 AT 09:32:01|\n"
            " @ ELAPSED TIME =     120.000 seconds|\n"
            " @       modulo         6.000 mn|\n"
            " @ CPU TIME     =       2.000 seconds|\n"
            " @-------------------------------------------------|\n"
            "  |\n"
            "                     S A T O R|\n"
            "                     A R E P O|\n"
            "                     T E N E T|\n"
            "                     O P E R A|\n"
            "                     R O T A S|\n"
            "  |\n"
            " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n");
}

TEST(WriteRunTail, ElapsedAndProcessorTimes) {
  struct Case {
    const char* what;
    platform::ClockReading clock;
    float cpu;
    std::string lines;  // the time lines
  };
  // Traces: 121 s passes into minutes (121 / 60 = 2.017), while 120 s above stayed in seconds. 500
  // is below the start 1000, so the modulo is added: (500 - 1000) / 1000 + 359.999 = 359.499 s =
  // 5.992 mn. A count equal to the start adds one full turn, 6000 / 100 = 60 s. With a zero rate
  // neither the elapsed nor the modulo line appears, and 121.5 - 0.5 = 121 s of CPU time switches
  // to minutes too.
  const Case cases[] = {
      {"121 s are minutes", {122000, 1000, 359999}, 2.5f,
       " @ ELAPSED TIME =       2.017 mn|\n"
       " @       modulo         6.000 mn|\n"
       " @ CPU TIME     =       2.000 seconds|\n"},
      {"a count below the start went round", {500, 1000, 359999}, 2.5f,
       " @ ELAPSED TIME =       5.992 mn|\n"
       " @       modulo         6.000 mn|\n"
       " @ CPU TIME     =       2.000 seconds|\n"},
      {"an equal count went round once", {1000, 100, 6000}, 2.5f,
       " @ ELAPSED TIME =      60.000 seconds|\n"
       " @       modulo         1.000 mn|\n"
       " @ CPU TIME     =       2.000 seconds|\n"},
      {"no clock", {0, 0, 0}, 121.5f,
       " @ Could not compute elapsed system clock time|\n"
       " @ CPU TIME     =       2.017 mn|\n"},
  };
  for (const Case& k : cases) {
    TailRig rig("093201.000", k.clock, k.cpu);
    write_run_tail(rig.c);
    const std::string t = rig.take();
    const std::size_t from = t.find(" @ TERMINATED");
    const std::size_t to = t.find(" @-----");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << t;
    // The time lines start just after the newline that ends the termination line and run up to the
    // rule.
    const std::size_t start = t.find('\n', from) + 1;
    EXPECT_EQ(t.substr(start, to - start), k.lines) << k.what;
  }
}

// Only the units digit of the end seconds varies between cases. margin is the number of blanks the
// first picture row must carry before its text, and 'x', not a digit, gets the same picture as
// '3'.
TEST(WriteRunTail, PictureChosenByTheUnitsDigitOfTheSeconds) {
  struct Case {
    char digit;
    int margin;
    std::string_view first_row;
  };
  const Case cases[] = {
      {'0', 8, "            &&&&&&&&&&&&            "},     // happyface
      {'1', 21, "S A T O R"},                                // sator
      {'2', 19, "-------------"},                            // carmag33
      {'3', 4, R"(                \|/ ____ \|/    -     -     )"},  // endfun1
      {'4', 19, "      O      "},                            // tetrakis
      {'5', 15, "          O          "},                    // tetratemple1
      {'6', 13, "               O          "},               // tetratemple2
      {'7', 6, "-+                                    +-"},  // graben
      {'8', 6, "           +----------------+           "},  // horst
      {'9', 19, "      O      "},                            // tetrakis
      {'x', 4, R"(                \|/ ____ \|/    -     -     )"},  // endfun1
  };
  for (const auto& [digit, margin, first_row] : cases) {
    // 09320 plus the digit gives an end time in the same minute; the clock reading plays no part
    // in this check.
    TailRig rig(std::string("09320") + digit + ".000", {5000, 1000, 2147483647});
    write_run_tail(rig.c);
    const std::string t = rig.take();
    // The picture starts after the first blank line following the rule. Skipping that line's four
    // characters lands on the first row, which ends at its own line marker, so the row's trailing
    // blanks count.
    const std::size_t blank = t.find("  |\n", t.find(" @-----"));
    ASSERT_NE(blank, std::string::npos) << digit;
    const std::size_t row = blank + 4;
    EXPECT_EQ(t.substr(row, t.find("|\n", row) - row), std::string(margin, ' ') + std::string(first_row)) << digit;
  }
}

}  // namespace
}  // namespace tavrin::console
