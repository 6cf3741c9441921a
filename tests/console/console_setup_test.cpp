/*
 * Checks set_up_console and list_console_settings through a ConsoleRig. Each case resets the
 * settings block, runs the call and compares the whole screen, each line ended by '|' from the
 * rig's take.
 */
#include <gtest/gtest.h>

#include "console/console_rig.h"
#include "console/console_setup.h"

namespace tavrin::console {
namespace {

using testing::ConsoleRig;

// The frame set_up_console prints for every flag.
constexpr std::string_view kHead =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ subroutine initsio2              v4.0 2012-04-25|\n"
    " @=================================================|\n"
    " INITIALIZING INPUT/OUTPUT|\n";

// Printed after the head only for flag 0: logicals show as T or F, and unit numbers right-aligned
// after the equals sign.
constexpr std::string_view kListing =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ subroutine writesio              v2.0 2024-06-05|\n"
    " @=================================================|\n"
    " INPUT/OUTPUT SET UP:|\n"
    " standard  input unit        =  5|\n"
    " standard output unit        =  6|\n"
    " error     input unit        =  5|\n"
    " error    output unit        =  6|\n"
    " minimum output enabled      :  T|\n"
    " more    output enabled      :  T|\n"
    " maximum output enabled      :  F|\n"
    " command file open status    :  F|\n"
    " plot    file open status    :  F|\n"
    " pause after warning or error:  T|\n"
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n";

TEST(SetUpConsole, ListsTheSettingsOnlyForFlagZero) {
  struct Case {
    std::int32_t flag;
    bool listed;
  };
  for (const Case k : {Case{0, true}, Case{5, false}, Case{-1, false}}) {
    ConsoleRig rig;
    // The rig's constructor already ran set_up_console with flag 5, so the block is put back to
    // zero here to show what the call itself fills in.
    rig.c.io = IoSettings{};  // a block still zero, as at program start
    // The same units and output levels follow for each flag; only whether the listing is printed
    // depends on it.
    set_up_console(rig.c, k.flag);
    EXPECT_EQ(rig.take(), std::string(kHead) + (k.listed ? std::string(kListing) : "")) << "flag " << k.flag;
    const IoSettings& io = rig.c.io;
    EXPECT_EQ(io.iuin, 5);
    EXPECT_EQ(io.iuout, 6);
    EXPECT_EQ(io.iuerrin, 5);
    EXPECT_EQ(io.iuerrout, 6);
    EXPECT_TRUE(is_true(io.pausemsg));
    EXPECT_TRUE(is_true(io.outlevel[1]) && is_true(io.outlevel[2]) && !is_true(io.outlevel[3]));
    EXPECT_FALSE(is_true(io.cmdopen) || is_true(io.plotopen));
    EXPECT_EQ(io.iucmd, 0);
    EXPECT_EQ(io.icmdindex, 0);
  }
}

TEST(ListConsoleSettings, CommandFileLinesAppearOnlyWhenOneIsOpen) {
  ConsoleRig rig;
  rig.c.io.cmdopen = logical(true);
  rig.c.io.iucmd = 7;
  rig.c.io.icmdindex = 123;  // wider than its field
  list_console_settings(rig.c, 6);
  const std::string t = rig.take();
  // An index of 123 does not fit its two-column field and shows as "**". The unit and index lines
  // sit between the two open-status lines only because cmdopen is true.
  EXPECT_NE(t.find(" command file open status    :  T|\n"
                   " command file input unit     =  7|\n"
                   " command file input index    = **|\n"
                   " plot    file open status    :  F|\n"),
            std::string::npos)
      << t;
}

}  // namespace
}  // namespace tavrin::console
