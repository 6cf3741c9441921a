// Units and files: open statuses, the name query, record counts, one connection per
// file, the file chooser, and what a file holds after the stop.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "console_fixture.h"
#include "support/without_root.h"
#include "temp_dir_fixture.h"

namespace tavrin::records {
namespace {

using testing::Console;

// Files adds nothing to TempDir and only names the test suite.
class Files : public testing::TempDir {};

TEST_F(Files, OldNeedsAnExistingFile) {
  Console c;
  EXPECT_FALSE(c.units.open(3, path("missing.txt"), "old"));
  EXPECT_FALSE(c.units.is_connected(3));
  put("there.txt", "x\n");
  // The status is matched whatever its case: "OLD" works like "old".
  EXPECT_TRUE(c.units.open(3, path("there.txt"), "OLD"));
  EXPECT_TRUE(c.units.is_connected(3));
  // A folder is refused even though it exists.
  EXPECT_FALSE(c.units.open(4, dir_.string(), "old")) << "a folder is not a file";
}

TEST_F(Files, UnknownCreatesAndWritingReplacesTheWholeContent) {
  put("out.txt", "an older and much longer report\nwith two lines\n");
  Console c;
  // Blanks around the name are trimmed, and name() returns the trimmed path.
  ASSERT_TRUE(c.units.open(8, "  " + path("out.txt") + "   ", "unknown"));
  EXPECT_EQ(c.units.name(8), path("out.txt"));
  EXPECT_EQ(c.units.line(8), 0);
  // The line count counts records: "(A)" writes one and "(I3/I3)" writes two, so 1 + 2 = 3.
  write(c.units, 8, "(A)", "first");
  write(c.units, 8, "(I3/I3)", 1, 2);
  EXPECT_EQ(c.units.line(8), 3);
  c.units.close_all();
  // The older, longer content is gone entirely, not only overwritten at its start.
  EXPECT_EQ(get("out.txt"), "first\n  1\n  2\n");
  EXPECT_FALSE(c.units.is_connected(8));

  ASSERT_TRUE(c.units.open(9, path("new.txt"), "unknown"));
  c.units.close_all();
  EXPECT_EQ(get("new.txt"), "");

  // Replaced without a record: no report of an earlier run is left behind.
  ASSERT_TRUE(c.units.open(8, path("out.txt"), "unknown"));
  // Opening and closing without any record still empties the old report.
  c.units.close_all();
  EXPECT_EQ(get("out.txt"), "");
}

TEST_F(Files, ReadingThenWritingCutsAfterTheLastRecordRead) {
  put("both.txt", "one\ntwo\nthree\n");
  Console c;
  ASSERT_TRUE(c.units.open(2, path("both.txt"), "old"));
  Text t(5);
  read(c.units, 2, "(A)", t);
  write(c.units, 2, "('new')");
  c.units.close_all();
  // After one record is read, a write cuts the file there: "one" stays, "new" follows, and "two"
  // and "three" are gone.
  EXPECT_EQ(get("both.txt"), "one\nnew\n");
}

TEST_F(Files, RecordsWrittenBeforeAFailureStay) {
  Console c;
  ASSERT_TRUE(c.units.open(8, path("out.txt"), "unknown"));
  write(c.units, 8, "('kept')");
  // An I3 edit with a float fails, yet the record written before it stays in the file.
  EXPECT_THROW(write(c.units, 8, "(I3)", 1.0f), RecordError);
  c.units.close_all();
  EXPECT_EQ(get("out.txt"), "kept\n");
}

TEST_F(Files, AFileConnectedToOneUnitCannotBeOpenedOnAnother) {
  put("data.txt", "1\n");
  Console c;
  ASSERT_TRUE(c.units.open(4, path("data.txt"), "old"));
  // An OUTPUT named like the DATA file would cut it at the first record.
  EXPECT_FALSE(c.units.open(8, path("data.txt"), "unknown"));
  // A different spelling of the same path, through "/./", is also recognized as the same file.
  EXPECT_FALSE(c.units.open(8, dir_.string() + "/./data.txt", "unknown"));
  EXPECT_FALSE(c.units.is_connected(8));
  // Reopening the unit that already holds the file is allowed and leaves its content unchanged.
  EXPECT_TRUE(c.units.open(4, path("data.txt"), "old")) << "the same unit on its own file";
  EXPECT_EQ(get("data.txt"), "1\n");
}

TEST_F(Files, AFailedOpenSaysWhy) {
  put("data.txt", "1\n");
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    const char* name;
    int unit;
    std::string file;
    const char* status;
    std::string reason;
  };
  // Each case fails while unit 4 holds data.txt; open_failure() gives the system's reason or the
  // program's own text.
  const Case cases[] = {
      {"missing input", 3, path("missing.txt"), "old", "No such file or directory"},
      {"folder as input", 3, path("folder"), "old", "Is a directory"},
      {"folder as output", 8, path("folder"), "unknown", "Is a directory"},
      {"output in a missing folder", 8, path("nowhere/out.txt"), "unknown", "No such file or directory"},
      {"output named like an input", 8, path("data.txt"), "unknown",
       "Is the same file as '" + path("data.txt") + "' (unit 4)"},
      {"input named like an input", 3, dir_.string() + "/./data.txt", "old",
       "Is the same file as '" + path("data.txt") + "' (unit 4)"},
      {"blank name", 3, "   ", "old", "The file name is empty"},
  };
  Console c;
  ASSERT_TRUE(c.units.open(4, path("data.txt"), "old"));
  for (const Case& k : cases) {
    EXPECT_FALSE(c.units.open(k.unit, k.file, k.status)) << k.name;
    EXPECT_EQ(c.units.open_failure(), k.reason) << k.name;
  }
  ASSERT_TRUE(c.units.open(8, path("out.txt"), "unknown"));
  // A successful open clears the reason left by the failed opens before it.
  EXPECT_EQ(c.units.open_failure(), "") << "an open that worked leaves no reason";
}

// Root reads every file: as root the open is tried by an unprivileged user.
TEST_F(Files, AnUnreadableInputSaysPermissionDenied) {
  put("secret.txt", "1\n");
  // With no permissions at all, only root could read the file, so the open is tried through
  // without_root.
  std::filesystem::permissions(path("secret.txt"), std::filesystem::perms::none);
  const std::string answer = tavrin::testing::without_root([&] {
    Console c;
    const bool opened = c.units.open(3, path("secret.txt"), "old");
    return std::string(opened ? "opened" : "refused") + ": " + c.units.open_failure();
  });
  EXPECT_EQ(answer, "refused: Permission denied");
}

TEST_F(Files, TwoPipesAreTwoFiles) {
  int a[2], b[2];
  ASSERT_EQ(::pipe(a), 0);
  ASSERT_EQ(::pipe(b), 0);
  ASSERT_EQ(::write(a[1], "1\n", 2), 2);
  ASSERT_EQ(::write(b[1], "2\n", 2), 2);
  ::close(a[1]);
  ::close(b[1]);
  Console c;
  // The /dev/fd paths name two different pipes, so the second open is not refused as the same
  // file.
  EXPECT_TRUE(c.units.open(3, "/dev/fd/" + std::to_string(a[0]), "old"));
  EXPECT_TRUE(c.units.open(4, "/dev/fd/" + std::to_string(b[0]), "old")) << c.units.open_failure();
  std::int32_t x = 0, y = 0;
  read_list(c.units, 3, x);
  read_list(c.units, 4, y);
  // This checks that each unit read its own pipe: x = 1 and y = 2 give 12; swapped, they would
  // give 21.
  EXPECT_EQ(x * 10 + y, 12);
  ::close(a[0]);
  ::close(b[0]);
}

TEST_F(Files, ANamedPipeIsOpenedOnceAndReadWhole) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // The writer waits for the one reader; a second open would wait for ever.
  std::thread writer([&] { std::ofstream(path("fifo")) << "1 200 90\n"; });
  Console c;
  const bool opened = c.units.open(3, path("fifo"), "old");
  std::int32_t mode = 0, ntrial = 0, ipct = 0;
  if (opened) read_list(c.units, 3, mode, ntrial, ipct);
  // The thread is joined before any ASSERT can return early, since destroying a joinable
  // std::thread ends the program.
  writer.join();
  ASSERT_TRUE(opened);
  EXPECT_EQ(ntrial, 200);
}

// A name starting with a NUL character asks the chooser set by set_chooser; with none set, the
// open fails.
TEST_F(Files, EmptyNameAsksTheChooser) {
  put("picked.txt", "5\n");
  Console c;
  const std::string nul(1, '\0');
  EXPECT_FALSE(c.units.open(3, nul, "old")) << "no chooser yet";
  std::string asked;
  c.units.set_chooser([&](std::string_view status) -> std::optional<std::string> {
    asked = status;
    return path("picked.txt");
  });
  // A NUL followed by blanks also asks the chooser, which receives the status and returns the path
  // to open.
  ASSERT_TRUE(c.units.open(3, nul + "      ", "old"));
  EXPECT_EQ(asked, "old");
  EXPECT_EQ(c.units.name(3), path("picked.txt"));
  std::int32_t v = 0;
  read(c.units, 3, "(I3)", v);
  EXPECT_EQ(v, 5);

  c.units.set_chooser([](std::string_view) { return std::optional<std::string>(); });
  // A chooser that returns no name makes the open fail.
  EXPECT_FALSE(c.units.open(4, nul, "unknown")) << "the user gave up";
}

TEST_F(Files, ChosenRelativeNameBecomesAFullPath) {
  Console c;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  c.units.set_chooser([](std::string_view) { return std::optional<std::string>("rel.txt"); });
  const bool opened = c.units.open(8, std::string(1, '\0'), "unknown");
  // The working folder is restored before the ASSERT, so a failure cannot leave later tests in
  // dir_.
  std::filesystem::current_path(here);
  ASSERT_TRUE(opened);
  EXPECT_EQ(c.units.name(8), path("rel.txt"));
}

TEST_F(Files, RelativeNamesAreTakenFromTheCurrentFolder) {
  Console c;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // The trailing blank is trimmed, and the relative name is taken from the working folder at the
  // time of the open.
  const bool opened = c.units.open(8, "rel.txt ", "unknown");
  write(c.units, 8, "('r')");
  c.units.close_all();
  std::filesystem::current_path(here);
  ASSERT_TRUE(opened);
  EXPECT_EQ(get("rel.txt"), "r\n");
}

TEST(ConsoleUnits, ConnectedAtStartWithTheirStreamNames) {
  Console c("typed\n");
  EXPECT_TRUE(c.units.is_connected(5));
  EXPECT_TRUE(c.units.is_connected(6));
  // Unit 0 writes to the error stream, as the checks below show.
  EXPECT_TRUE(c.units.is_connected(0));
  EXPECT_FALSE(c.units.is_connected(3));
  EXPECT_EQ(c.units.name(5), "standard input");
  EXPECT_EQ(c.units.name(6), "standard output");
  write(c.units, 0, "('to the error stream')");
  write(c.units, 6, "('1',I2)", 3);
  EXPECT_EQ(c.err.str(), "to the error stream\n");
  // '1' followed by I2 of 3 gives "1 3"; the line count of unit 6 is then 1.
  EXPECT_EQ(c.out.str(), "1 3\n");
  EXPECT_EQ(c.units.line(6), 1);
  Text t(5);
  read(c.units, 5, "(A)", t);
  EXPECT_EQ(t.view(), "typed");
  EXPECT_EQ(c.units.line(5), 1);
}

TEST(ConsoleUnits, WritingToAnUnconnectedUnitFails) {
  Console c;
  try {
    write(c.units, 7, "('x')");
    FAIL();
  } catch (const RecordError& e) {
    // An unconnected unit has no file name and no records, so the file is '' and the line is 0.
    EXPECT_EQ(e.diagnostic(), "Unit is not connected in file '' at line 0 (unit 7)");
  }
}

// A text in memory reads as a file of that content: its records with their numbers and
// the name given, the end of the text as the end of a file (a last line without a line
// feed included); it cannot be written, and another file may still be opened beside it.
TEST_F(Files, ATextInMemoryReadsAsAFile) {
  Console c;
  // open_text makes unit 4 read the given text in memory under the name given.
  c.units.open_text(4, "DATA (drawn)", "one\ntwo\r\nthree");
  EXPECT_EQ(c.units.name(4), "DATA (drawn)");
  Text t(5);
  for (const char* want : {"one", "two", "three"}) {
    read(c.units, 4, "(A)", t);
    EXPECT_EQ(t.trimmed_right(), want);
  }
  EXPECT_EQ(c.units.line(4), 3);
  try {
    read(c.units, 4, "(A)", t);
    ADD_FAILURE() << "read past the end";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.file(), "DATA (drawn)");
    EXPECT_EQ(e.line(), 4);
  }
  c.units.open_text(3, "P", "1\n");
  // A unit opened on a text in memory cannot be written.
  EXPECT_THROW(write(c.units, 3, "('x')"), RecordError);
  put("beside.txt", "x\n");
  EXPECT_TRUE(c.units.open(2, path("beside.txt"), "old"));
}

TEST(RecordErrorText, NamesFileLineUnitAndDetail) {
  // The arguments are the message, the unit, the file, the line and an optional detail; what()
  // puts the detail after a colon.
  const RecordError e("Illegal character in numeric input", 4, "data.txt", 17, "field 2, columns 9-10, found 'x1'");
  EXPECT_EQ(std::string(e.what()),
            "Illegal character in numeric input in file 'data.txt' at line 17 (unit 4): field 2, columns 9-10, "
            "found 'x1'");
  const RecordError end("Attempt to read past end of file", 3, "PARAMETERS", 4);
  // Without a detail, the diagnostic ends at the unit.
  EXPECT_EQ(end.diagnostic(), "Attempt to read past end of file in file 'PARAMETERS' at line 4 (unit 3)");
}

}  // namespace
}  // namespace tavrin::records
