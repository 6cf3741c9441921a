/*
 * Checks open_file_framed, which prints a framed header and opens a named file on a unit. It also
 * checks the console chooser: once installed with set_chooser, it asks for the name in place of
 * the typed-name prompt. Each test works in a temporary folder of its own that holds "param.txt".
 * The last argument selects the mode shown here: 0 warns and retries after a failure, 1 stops the
 * run with an error frame, and 7 prints nothing while the file opens. Results are read from the
 * Text passed in, which is left holding the base name, from units.name, which holds the full path,
 * and from the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/console_rig.h"
#include "console/file_chooser.h"
#include "console/open_file_framed.h"
#include "support/without_root.h"

namespace tavrin::console {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleRig;

// A folder of its own holding an existing file "param.txt".
class OpenFileFramedTest : public ::testing::Test {
 protected:
  // The folder is named after the running test so tests never share files, and it is removed first
  // to clear anything a crashed earlier run left.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tavrin_opef2_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "param.txt") << "1 2 3\n";
  }
  // Runs even after a failed expectation, so the folder does not outlive the test.
  void TearDown() override { fs::remove_all(dir_); }
  // The full path of a file in this test's folder, as a string.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// The header printed at each attempt to open the PARAMETERS file; the retry test expects it once
// per attempt.
const std::string kOpening =
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
    " @ subroutine opef2                 v5.2 2023-04-25|\n"
    " @=================================================|\n"
    " OPENING PARAMETERS FILE|\n"
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n";

// The name is padded to 250 columns, the width of the working name, so the names used here are at
// most 250 characters long.
std::string name_line(std::string_view name) {
  return " File name = " + std::string(name) + std::string(250 - name.size(), ' ') + "|\n";
}

// The four input lines are used in order: the refused path, the empty answer, the RETURN of the
// warning's pause, and the name chosen at the second attempt. After the refusal the chooser reads
// the next line without repeating its prompt, and the warning shows the unchanged default "?".
TEST_F(OpenFileFramedTest, ChooserRefusesAMissingFileThenAnEmptyAnswerGivesUpAndTheNextTryOpens) {
  // A missing file is refused by the chooser itself; the empty answer gives up (warning
  // and its pause); the second attempt chooses the existing file.
  ConsoleRig rig(path("missing.txt") + "\n\n\n" + path("param.txt") + "\n");
  // With the chooser installed the screen says "Choose" rather than "Enter"; compare the
  // typed-name test below.
  rig.units.set_chooser(console_chooser(rig.c, false));
  // "?" is the default name; it stays in the warning because nothing was chosen on the first
  // attempt.
  records::Text name(30, "?");
  open_file_framed(rig.c, name, records::Text(20, "PARAMETERS"), 3, records::Text(7, "old"), 0);
  EXPECT_EQ(name.trimmed_right(), "param.txt");
  // The unit keeps the full path while name holds only the base name.
  EXPECT_EQ(rig.units.name(3), path("param.txt"));
  EXPECT_EQ(rig.take(), kOpening + " Choose PARAMETERS file name|\n File '" + path("missing.txt") +
                            "' does not exist|\n"
                            " //////////////////////////////////////////////////|\n"
                            " ///          subroutine opef2                  ///|\n"
                            " ///                  WARNING                   ///|\n"
                            " //////////////////////////////////////////////////|\n"
                            " COULD NOT OPEN PARAMETERS FILE|\n" +
                            name_line("?") +
                            " for unit =    3|\n"
                            " ===> RETRYING|\n"
                            " ===> HIT RETURN TO CONTINUE|\n"
                            " //////////////////////////////////////////////////|\n" +
                            kOpening + " Choose PARAMETERS file name|\n");
}

// Changing the process-wide working folder makes the relative answer resolve inside this test's
// folder. The blanks around the answer are dropped before the file is looked up.
TEST_F(OpenFileFramedTest, ChooserGivesTheFullPathOfARelativeAnswer) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  ConsoleRig rig("  param.txt  \n");
  rig.units.set_chooser(console_chooser(rig.c, false));
  records::Text name(30, "?");
  open_file_framed(rig.c, name, "PARAMETERS", 3, "old", 0);
  // Restored right after the call, so that later tests see the original working folder.
  fs::current_path(before);
  EXPECT_EQ(rig.units.name(3), path("param.txt"));
  EXPECT_EQ(name.trimmed_right(), "param.txt");
}

// One refused answer and then the end of input: the chooser raises a RecordError naming its
// question instead of asking again.
TEST_F(OpenFileFramedTest, ChooserEndOfInputStopsNamingTheFile) {
  ConsoleRig rig(path("missing.txt") + "\n");
  rig.units.set_chooser(console_chooser(rig.c, false));
  records::Text name(30, "?");
  try {
    open_file_framed(rig.c, name, "DATA", 4, "old", 0);
    FAIL() << "no stop";
  } catch (const records::RecordError& e) {
    EXPECT_EQ(e.message(), "Input ended while asking for 'DATA file name'");
  }
}

// refusal returns a reason, or nothing to accept the path. The status is matched regardless of
// case and surrounding blanks, as "  OLD  " shows. "old" needs an existing, readable file,
// "unknown" needs only the file's folder to exist, and a folder path is refused under both.
TEST_F(OpenFileFramedTest, ChooserRefusals) {
  std::ofstream(path("locked.txt")) << "x\n";
  // No permissions at all makes the file unreadable for any user but root.
  fs::permissions(path("locked.txt"), fs::perms::none);
  struct Case {
    std::string path, status;
    std::string why;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {path("param.txt"), "old", ""},
      {path("param.txt"), "  OLD  ", ""},
      {path("missing.txt"), "old    ", "File '" + path("missing.txt") + "' does not exist"},
      {path("missing.txt"), "old", "File '" + path("missing.txt") + "' does not exist"},
      {dir_.string(), "old", "Path '" + dir_.string() + "' is a folder, not a file"},
      {path("new.txt"), "unknown", ""},
      {path("param.txt"), "unknown", ""},
      {path("nofolder/new.txt"), "unknown", "Folder of '" + path("nofolder/new.txt") + "' does not exist"},
      {dir_.string(), "unknown", "Path '" + dir_.string() + "' is a folder, not a file"},
  };
  for (const Case& k : cases) {
    // value_or("") turns acceptance into the empty reason the table expects.
    EXPECT_EQ(refusal(k.path, k.status).value_or(""), k.why) << k.path << " " << k.status;
  }
  // Root reads every file: as root the locked one is asked for by an unprivileged user.
  EXPECT_EQ(tavrin::testing::without_root([&] { return refusal(path("locked.txt"), "old").value_or(""); }),
            "File '" + path("locked.txt") + "' cannot be read");
}

TEST_F(OpenFileFramedTest, TypedNameWhenTheInputIsNotTheKeyboard) {
  // Answers come from unit 1: the first, empty, tries the default "?", which does not
  // exist; after the warning (its pause reads the keyboard) the typed name opens.
  std::ofstream(path("answers")) << "\n" << path("param.txt") << "\n";
  ConsoleRig rig("\n");
  // The answers come from unit 1 because iuin is set to it below, while the warning's pause still
  // reads the rig's own input.
  ASSERT_TRUE(rig.units.open(1, path("answers"), "old"));
  rig.c.io.iuin = 1;
  // Turning more output off gives the short dialogue: no dots and no default lines.
  rig.c.io.outlevel[2] = logical(false);
  records::Text name(30, "?");
  open_file_framed(rig.c, name, "PARAMETERS", 3, "old", 0);
  EXPECT_EQ(name.trimmed_right(), "param.txt");
  const std::string t = rig.take();
  // The first try echoes the default "?" padded to the 250-column working name, hence 249 blanks.
  const std::string first_try = kOpening +
                                " Enter PARAMETERS file name|\n"
                                " ichar =  32 => use default value|\n"
                                " New value = ?" +
                                std::string(249, ' ') + "|\n";
  EXPECT_EQ(t.substr(0, first_try.size()), first_try);
  EXPECT_NE(t.find(" COULD NOT OPEN PARAMETERS FILE|\n" + name_line("?") + " for unit =    3|\n ===> RETRYING|\n"),
            std::string::npos);
  EXPECT_NE(t.find(" New value = " + path("param.txt")), std::string::npos);
  // The rig's single empty line was taken by the warning's pause, not by the prompts.
  EXPECT_EQ(rig.rest(), "");
}

// In mode 1 a missing file prints the error frame and the pause, then a picture whose first row is
// that of the faces. The run then ends with StopRun carrying kOpenFailureStatus.
TEST_F(OpenFileFramedTest, OtherModesStopWhenTheFileCannotBeOpened) {
  ConsoleRig rig("\n");
  records::Text name(250, path("missing.txt"));
  try {
    open_file_framed(rig.c, name, "DATA", 4, "old", 1);
    FAIL() << "no stop";
  } catch (const records::StopRun& stop) {
    EXPECT_EQ(stop.status, kOpenFailureStatus);
  }
  const std::string t = rig.take();
  const std::string expected_start =
      " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
      " @ subroutine opef2                 v5.2 2023-04-25|\n"
      " @=================================================|\n"
      " OPENING DATA FILE|\n"
      " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@|\n"
      " **************************************************|\n"
      " **************************************************|\n"
      " ***                                            ***|\n"
      " ***          subroutine opef2                  ***|\n"
      " ***                                            ***|\n"
      " ***                   ERROR                    ***|\n"
      " ***                                            ***|\n"
      " **************************************************|\n"
      " **************************************************|\n"
      " COULD NOT OPEN DATA FILE|\n" +
      name_line(path("missing.txt")) +
      " for unit =    4|\n"
      " ===> STOPPING EXECUTION|\n"
      " ===> HIT RETURN TO CONTINUE|\n"
      " **************************************************|\n"
      "  |\n"
      "                    &&&&&&&&&&&&            |\n";
  // Only the start is compared; the rest of the picture follows it.
  EXPECT_EQ(t.substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(rig.rest(), "");  // the pause took the line
}

// The rig has no input because mode 7 asks nothing when the file opens; the unit is still
// connected.
TEST_F(OpenFileFramedTest, Mode7IsSilentUntilAFailure) {
  ConsoleRig rig;
  records::Text name(250, path("param.txt"));
  open_file_framed(rig.c, name, "PARAMETERS", 3, "old", 7);
  EXPECT_EQ(rig.take(), "");
  EXPECT_EQ(name.trimmed_right(), "param.txt");
  EXPECT_EQ(rig.units.name(3), path("param.txt"));
}

TEST_F(OpenFileFramedTest, ANameLongerThanTheWorkingNameIsNotCut) {
  // A path of more than 250 characters must open that file, not a shorter namesake.
  fs::path deep = dir_;
  // Six nested folders of 45 characters each push the path past 250 characters.
  for (int i = 0; i < 6; ++i) deep /= std::string(45, char('a' + i));
  fs::create_directories(deep);
  const std::string long_path = (deep / "out.txt").string();
  ASSERT_GT(long_path.size(), 250u);
  ConsoleRig rig;
  // The Text is sized to the path so it holds it whole; after the call it holds only "out.txt".
  records::Text name(long_path.size(), long_path);
  // "unknown" lets the file be created, since its folder exists.
  open_file_framed(rig.c, name, "OUTPUT", 8, "unknown", 1);
  EXPECT_EQ(rig.units.name(8), long_path);
  EXPECT_EQ(name.trimmed_right(), "out.txt");
}

}  // namespace
}  // namespace tavrin::console
