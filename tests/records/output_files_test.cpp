// Files written by a run: the target is replaced only when the run completes, a run
// that stops keeps what it wrote as TARGET.incomplete, and a failed write, flush or
// close (a full disk) is reported with the file and the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <streambuf>
#include <string>

#include "console_fixture.h"
#include "records/output_file.h"
#include "support/without_root.h"
#include "temp_dir_fixture.h"

namespace tavrin::records {
namespace {

namespace fs = std::filesystem;
using testing::Console;

// Each test gets its own scratch folder from TempDir; listing() lets a test check that nothing
// else was left in that folder.
class OutputFiles : public testing::TempDir {
 protected:
  std::set<std::string> listing() const {
    std::set<std::string> names;
    // Only bare file names go into the set, so a test can compare the whole folder with a literal
    // set whatever order the directory gives; sub-folders are listed as names too.
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(OutputFiles, TheTargetChangesOnlyWhenTheRunCompletes) {
  put("OUTPUT", "previous report\n");
  Console c;
  // Status "unknown" on a file that already exists starts a new run on it, with the target kept as
  // it is until the commit.
  ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown"));
  write(c.units, 8, "('first')");
  // After one record the target still holds the previous report, so records are held elsewhere
  // until commit_all.
  EXPECT_EQ(get("OUTPUT"), "previous report\n") << "nothing reaches the target before the commit";
  write(c.units, 8, "('second')");
  c.units.commit_all();
  EXPECT_EQ(get("OUTPUT"), "first\nsecond\n");
  // Only OUTPUT remains, so whatever held the records before the commit has been moved or removed
  // by commit_all.
  EXPECT_EQ(listing(), std::set<std::string>({"OUTPUT"})) << "no temporary file is left behind";
  // A completed commit writes nothing to the error stream; only abandon_all reports.
  EXPECT_EQ(c.err.str(), "");
}

TEST_F(OutputFiles, AStoppedRunKeepsThePreviousTargetAndWhatItWrote) {
  put("OUTPUT", "previous report\n");
  Console c;
  ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown"));
  write(c.units, 8, "('first')");
  // abandon_all leaves the target alone and keeps the records written so far under the target name
  // with ".incomplete" appended.
  c.units.abandon_all();
  EXPECT_EQ(get("OUTPUT"), "previous report\n");
  EXPECT_EQ(get("OUTPUT.incomplete"), "first\n");
  EXPECT_EQ(listing(), std::set<std::string>({"OUTPUT", "OUTPUT.incomplete"}));
  // The message gives both full paths: where the unfinished output went and which target stayed as
  // it was.
  EXPECT_EQ(c.err.str(), "Unfinished output kept as '" + path("OUTPUT") + ".incomplete'; '" + path("OUTPUT") +
                             "' is left untouched\n");
  // After abandon_all the unit is no longer connected.
  EXPECT_FALSE(c.units.is_connected(8));
}

// A stopped run's OUTPUT.incomplete, then a run that completes: what was kept is out of
// date and goes; a run that stops again keeps its own.
TEST_F(OutputFiles, ACompleteRunRemovesAnEarlierUnfinishedOutput) {
  // A leftover from an earlier stopped run, with no OUTPUT beside it.
  put("OUTPUT.incomplete", "half of an earlier report\n");
  Console c;
  ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown"));
  write(c.units, 8, "('whole')");
  c.units.commit_all();
  // The commit removed the old OUTPUT.incomplete, so only the new target remains.
  EXPECT_EQ(listing(), std::set<std::string>({"OUTPUT"}));
  // A second run on the same target, stopped this time, writes its own OUTPUT.incomplete and
  // leaves the committed OUTPUT as it was.
  ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown"));
  write(c.units, 8, "('stopped')");
  c.units.abandon_all();
  EXPECT_EQ(get("OUTPUT"), "whole\n");
  EXPECT_EQ(get("OUTPUT.incomplete"), "stopped\n");
}

// The Console and its unit table are destroyed at the end of the inner block without commit_all,
// which acts like abandon_all.
TEST_F(OutputFiles, ATableDestroyedWithoutACommitKeepsTheFileAsUnfinished) {
  {
    Console c;
    ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown"));
    write(c.units, 8, "('only')");
  }
  // OUTPUT did not exist before, and without a commit no target is created.
  EXPECT_FALSE(fs::exists(path("OUTPUT")));
  EXPECT_EQ(get("OUTPUT.incomplete"), "only\n");
}

// The disk calls of a full disk: the n-th write, the flush or the close fails.
struct FullDisk {
  // Counts the write calls still allowed and is decremented on every call; with writes_left = 2
  // the first two calls reach ::write and the third fails with ENOSPC.
  static inline int writes_left = 0;
  // Zero means the real fsync runs; any other value is set as errno and the call fails.
  static inline int fail_fsync = 0;
  static inline int fail_close = 0;
  static ssize_t write(int fd, const void* p, std::size_t n) {
    if (writes_left-- <= 0) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, p, n);
  }
  static int fsync(int fd) {
    if (fail_fsync != 0) {
      errno = fail_fsync;
      return -1;
    }
    return ::fsync(fd);
  }
  // The real descriptor is always closed first, so an injected failure still leaves no descriptor
  // open.
  static int close(int fd) {
    ::close(fd);
    if (fail_close != 0) {
      errno = fail_close;
      return -1;
    }
    return 0;
  }
};

// Replaces the process-wide disk_calls() table with FullDisk for each test and puts the saved
// table back afterwards, so later tests use the real system calls.
class DiskCallsReplaced : public OutputFiles {
 protected:
  void SetUp() override {
    OutputFiles::SetUp();
    // The table must be saved before it is overwritten, or TearDown would have nothing to restore.
    saved_ = disk_calls();
    disk_calls() = DiskCalls{FullDisk::write, FullDisk::fsync, FullDisk::close};
  }
  void TearDown() override {
    disk_calls() = saved_;
    OutputFiles::TearDown();
  }
  DiskCalls saved_{};
};

TEST_F(DiskCallsReplaced, AFullDiskIsAFailureNamingTheFileAndTheReason) {
  struct Case {
    const char* name;
    int writes;  // writes that succeed
    int fsync_error;
    int close_error;
    // The '@' is replaced with the full path of OUTPUT before the comparison.
    const char* diagnostic;  // after "MESSAGE in file 'OUTPUT'"
    const char* kept;        // OUTPUT.incomplete
  };
  const Case cases[] = {
      {"the last write", 2, 0, 0, "Cannot write in file '@' at line 3 (unit 8): No space left on device",
       "one\ntwo\n"},
      {"the flush to the disk", 3, ENOSPC, 0,
       "Cannot finish writing in file '@' at line 3 (unit 8): No space left on device", "one\ntwo\nthree\n"},
      {"the close", 3, 0, EIO, "Cannot finish writing in file '@' at line 3 (unit 8): Input/output error",
       "one\ntwo\nthree\n"},
  };
  for (const Case& k : cases) {
    // The cases share one folder, so each case restores the target and removes the
    // OUTPUT.incomplete of the case before.
    put("OUTPUT", "previous report\n");
    fs::remove(path("OUTPUT.incomplete"));
    FullDisk::writes_left = k.writes;
    FullDisk::fail_fsync = k.fsync_error;
    FullDisk::fail_close = k.close_error;
    Console c;
    ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown")) << k.name;
    std::string diagnostic = "no failure";
    // The failure can come from write (a failed write) or from commit_all (a failed fsync or
    // close); either way the catch abandons, which keeps the records as OUTPUT.incomplete.
    try {
      write(c.units, 8, "('one'/'two'/'three')");
      c.units.commit_all();
    } catch (const RecordError& e) {
      diagnostic = e.diagnostic();
      c.units.abandon_all();
    }
    std::string want = k.diagnostic;
    want.replace(want.find('@'), 1, path("OUTPUT"));
    EXPECT_EQ(diagnostic, want) << k.name;
    // In every case, the target keeps its previous report.
    EXPECT_EQ(get("OUTPUT"), "previous report\n") << k.name;
    EXPECT_EQ(get("OUTPUT.incomplete"), k.kept) << k.name;
  }
}

TEST_F(DiskCallsReplaced, OneFileThatCannotBeFinishedKeepsEveryTargetAsItWas) {
  put("a", "old a\n");
  put("b", "old b\n");
  // 100 writes are far more than two one-record files need, so only the fsync set below can fail.
  FullDisk::writes_left = 100;
  FullDisk::fail_fsync = 0;
  FullDisk::fail_close = 0;
  Console c;
  ASSERT_TRUE(c.units.open(8, path("a"), "unknown"));
  ASSERT_TRUE(c.units.open(9, path("b"), "unknown"));
  write(c.units, 8, "('new a')");
  write(c.units, 9, "('new b')");
  // The fsync fails only once both files are written, so the failure comes in commit_all.
  FullDisk::fail_fsync = EDQUOT;
  EXPECT_THROW(c.units.commit_all(), RecordError);
  c.units.abandon_all();
  // Neither target changed, although only the fsync was made to fail; the commit replaces all
  // targets or none.
  EXPECT_EQ(get("a"), "old a\n");
  EXPECT_EQ(get("b"), "old b\n");
  EXPECT_EQ(get("a.incomplete"), "new a\n");
  EXPECT_EQ(get("b.incomplete"), "new b\n");
}

// A stream that takes nothing, as a full standard output does.
class RefusingBuffer : public std::streambuf {
 protected:
  // Every character and every block is refused, so any write through the stream fails, as it does
  // when standard output is full.
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Units is built directly on the three streams, so unit 6 writes to the refusing buffer.
TEST(ConsoleOutput, AStandardOutputThatRefusesRecordsIsAFailure) {
  RefusingBuffer full;
  std::ostream out(&full);
  std::istringstream in;
  std::ostringstream err;
  Units units(in, out, err);
  try {
    write(units, 6, "('banner')");
    FAIL() << "no failure";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.diagnostic(), "Cannot write in file 'standard output' at line 1 (unit 6): The stream refused the record");
  }
}

TEST_F(OutputFiles, ADeviceIsWrittenInPlaceAndNeverReplaced) {
  Console c;
  // A character device is written to directly, not replaced through a temporary file.
  ASSERT_TRUE(c.units.open(8, "/dev/null", "unknown"));
  write(c.units, 8, "('gone')");
  c.units.commit_all();
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // Nothing named /dev/null.incomplete is created beside the device.
  EXPECT_FALSE(fs::exists("/dev/null.incomplete"));
}

// Committing through a symlink puts the new content in the file the link names and keeps the link
// itself.
TEST_F(OutputFiles, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory(dir_ / "real");
  put("real/report", "previous\n");
  fs::create_symlink(dir_ / "real" / "report", dir_ / "link");
  Console c;
  ASSERT_TRUE(c.units.open(8, path("link"), "unknown"));
  write(c.units, 8, "('new')");
  c.units.commit_all();
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(get("real/report"), "new\n");
}

// The replaced file keeps mode 0640 as set before the run, whatever the umask gives a new file.
TEST_F(OutputFiles, AReplacedFileKeepsItsPermissions) {
  put("OUTPUT", "previous\n");
  fs::permissions(path("OUTPUT"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Console c;
  ASSERT_TRUE(c.units.open(8, path("OUTPUT"), "unknown"));
  write(c.units, 8, "('new')");
  c.units.commit_all();
  EXPECT_EQ(fs::status(path("OUTPUT")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The report's folder cannot take a temporary file, but the report itself may be
// written: it is then written where it stands. Root writes in every folder, so as root
// the run is made by an unprivileged user, to whom the file is writable.
TEST_F(OutputFiles, AWritableFileInAFolderThatIsNotIsWrittenWhereItStands) {
  // The folder is made read-only (0555) while OUTPUT stays writable by everyone (0666), so the
  // user without root can write the file but not create files beside it.
  fs::create_directory(dir_ / "locked");
  put("locked/OUTPUT", "previous\n");
  fs::permissions(path("locked/OUTPUT"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                             fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // without_root runs the lambda as an unprivileged user and hands back the string it returns.
  const std::string answer = tavrin::testing::without_root([&] {
    Console c;
    // The reason for a refusal is returned, so a failed open shows up in the comparison instead of
    // passing silently.
    if (!c.units.open(8, path("locked/OUTPUT"), "unknown")) return "refused: " + c.units.open_failure();
    write(c.units, 8, "('new')");
    c.units.commit_all();
    return std::string("written");
  });
  // Write permission is given back before the checks so TearDown's remove_all can delete the
  // folder's contents.
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
  EXPECT_EQ(answer, "written");
  EXPECT_EQ(get("locked/OUTPUT"), "new\n");
  // One entry only: no temporary or .incomplete file was created in the locked folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "locked"), fs::directory_iterator{}), 1)
      << "nothing beside the report";
}

}  // namespace
}  // namespace tavrin::records
