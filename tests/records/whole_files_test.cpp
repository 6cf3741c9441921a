// Whole files written at once: paths refused before a run, a replacement that is whole
// or absent, links written through, and several files written all or none.
#include "records/whole_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "outputs/scratch_folder.h"
#include "records/output_file.h"
#include "support/without_root.h"

namespace tavrin::records {
namespace {

class OutputFile : public outputs::testing::ScratchFolder {};

// Every path the program must refuse before the run, and the ones it must accept; the
// check leaves nothing behind in the folder it tried.
TEST_F(OutputFile, CheckWritable) {
  put("existing.json", "old");
  std::filesystem::create_directory(path("folder"));
  struct Case {
    std::string name;
    std::string path;
    std::optional<std::string> problem;
  };
  const std::string d = dir_.string();
  const Case cases[] = {
      {"new file", path("result.json"), std::nullopt},
      {"existing file", path("existing.json"), std::nullopt},
      {"missing folder", path("missing/result.json"),
       "The folder '" + d + "/missing' of '" + d + "/missing/result.json' does not exist"},
      {"folder under a missing folder", path("missing/deeper/result.json"),
       "The folder '" + d + "/missing/deeper' of '" + d + "/missing/deeper/result.json' does not exist"},
      {"a file as folder", path("existing.json/result.json"),
       "The path '" + d + "/existing.json' of '" + d + "/existing.json/result.json' is not a folder"},
      {"a folder as file", path("folder"), "The output path '" + d + "/folder' is a folder, not a file"},
      {"trailing slash", path("folder/"), "The output path '" + d + "/folder/' names a folder, not a file"},
      {"device", "/dev/null", "The output path '/dev/null' exists and is not a regular file"},
      {"empty", "", "The output file name is empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(check_writable(c.path), c.problem) << c.name;
  EXPECT_EQ(listing(), "existing.json\nfolder\n");
  EXPECT_EQ(get("existing.json"), "old");
}

TEST_F(OutputFile, BareNameIsInTheWorkingFolder) {
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  EXPECT_EQ(check_writable("result.json"), std::nullopt);
  EXPECT_EQ(write_file_atomically("result.json", "{}\n"), std::nullopt);
  std::filesystem::current_path(here);
  EXPECT_EQ(get("result.json"), "{}\n");
}

// Both answers for a folder the user may not write in. Root may write anywhere, so a run as
// root asks them from a child process that has given up root for an unprivileged user.
std::pair<std::optional<std::string>, std::optional<std::string>> answers_without_root(const std::string& target) {
  const std::string in = tavrin::testing::without_root([&] {
    return check_writable(target).value_or("") + "\n" + write_file_atomically(target, "x").value_or("");
  });
  const auto cut = in.find('\n');
  if (cut == std::string::npos) return {in, in};
  return {in.substr(0, cut), in.substr(cut + 1)};
}

TEST_F(OutputFile, FolderThatCannotBeWritten) {
  std::filesystem::create_directory(path("locked"));
  ::chmod(path("locked").c_str(), 0555);
  const std::string target = path("locked/result.json");
  const auto [checked, written] = answers_without_root(target);
  EXPECT_EQ(checked, "The folder '" + path("locked") + "' of '" + target + "' cannot be written; Permission denied");
  EXPECT_EQ(written, "Cannot write '" + target + "'; Permission denied");
  EXPECT_EQ(listing(), "locked\n");
}

// A new file, then a replacement: each time the whole content under the name, no
// temporary file left beside it, and the mode the umask gives a new file.
TEST_F(OutputFile, ReplacesWholeAndLeavesNothingBeside) {
  const mode_t mask = ::umask(022);
  EXPECT_EQ(write_file_atomically(path("figure.svg"), "first"), std::nullopt);
  EXPECT_EQ(write_file_atomically(path("figure.svg"), std::string(1 << 20, 'x')), std::nullopt);
  ::umask(mask);
  EXPECT_EQ(get("figure.svg"), std::string(1 << 20, 'x'));
  EXPECT_EQ(listing(), "figure.svg\n");
  struct stat st;
  ASSERT_EQ(::stat(path("figure.svg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A write that cannot happen leaves an earlier file as it was.
TEST_F(OutputFile, FailedWriteKeepsTheEarlierFile) {
  std::filesystem::create_directory(path("result.json"));
  EXPECT_EQ(write_file_atomically(path("result.json"), "new"),
            "The output path '" + path("result.json") + "' is a folder, not a file");
  put("kept.json", "old");
  EXPECT_EQ(write_file_atomically(path("kept.json/x"), "new"),
            "The path '" + path("kept.json") + "' of '" + path("kept.json/x") + "' is not a folder");
  EXPECT_EQ(get("kept.json"), "old");
  EXPECT_EQ(listing(), "kept.json\nresult.json\n");
}

// A result path that is a link: the file it names gets the new bytes, the link stays.
TEST_F(OutputFile, ALinkIsWrittenThrough) {
  std::filesystem::create_directory(path("real"));
  put("real/result.json", "old");
  std::filesystem::create_symlink(path("real/result.json"), path("link.json"));
  EXPECT_EQ(check_writable(path("link.json")), std::nullopt);
  EXPECT_EQ(write_file_atomically(path("link.json"), "new"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.json")));
  EXPECT_EQ(get("real/result.json"), "new");
  EXPECT_EQ(listing(), "link.json\nreal\n");
}

// What a stopped run kept is out of date once the file is written whole.
TEST_F(OutputFile, AWholeFileRemovesAnEarlierUnfinishedOne) {
  put("figure.png.incomplete", "half");
  EXPECT_EQ(write_file_atomically(path("figure.png"), "page"), std::nullopt);
  EXPECT_EQ(listing(), "figure.png\n");
}

// Several files: one that cannot be written leaves every target as it was.
TEST_F(OutputFile, SeveralFilesAllOrNone) {
  put("DATA", "old data");
  EXPECT_EQ(write_files_atomically({{path("DATA"), "new data"}, {path("missing/PARAMETERS"), "new parameters"}}),
            "The folder '" + path("missing") + "' of '" + path("missing/PARAMETERS") + "' does not exist");
  EXPECT_EQ(get("DATA"), "old data");
  EXPECT_EQ(listing(), "DATA\n");
  EXPECT_EQ(write_files_atomically({{path("DATA"), "new data"}, {path("PARAMETERS"), "new parameters"}}),
            std::nullopt);
  EXPECT_EQ(get("DATA"), "new data");
  EXPECT_EQ(get("PARAMETERS"), "new parameters");
  EXPECT_EQ(listing(), "DATA\nPARAMETERS\n");
}

// Files made piece by piece: the pieces in order make the file; a disk that fills up in
// the second file stops its writer and leaves every target as it was.
std::size_t g_bytes_left = 0;
ssize_t filling_write(int fd, const void* p, std::size_t n) {
  if (n > g_bytes_left) {
    errno = ENOSPC;
    return -1;
  }
  g_bytes_left -= n;
  return ::write(fd, p, n);
}

TEST_F(OutputFile, StreamedFilesArePiecesInOrderAllOrNone) {
  int asked = 0;
  const auto pieces = [&asked](const PieceSink& put) {
    for (const char* piece : {"one ", "two ", "three\n"}) {
      ++asked;
      if (!put(piece)) return;
    }
  };
  EXPECT_EQ(write_streamed_files_atomically({{path("map.ctf"), pieces}, {path("map.ang"), pieces}}), std::nullopt);
  EXPECT_EQ(get("map.ctf"), "one two three\n");
  EXPECT_EQ(get("map.ang"), "one two three\n");
  EXPECT_EQ(asked, 6);

  const DiskCalls saved = disk_calls();
  disk_calls().write = filling_write;
  g_bytes_left = 18;  // the first file and one piece of the second
  asked = 0;
  const auto problem = write_streamed_files_atomically({{path("map.ctf"), pieces}, {path("map.ang"), pieces}});
  disk_calls() = saved;
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->rfind("Cannot write '" + path("map.ang") + "'; ", 0), 0u) << *problem;
  EXPECT_EQ(asked, 5);  // the writer stopped at the piece that failed
  EXPECT_EQ(get("map.ctf"), "one two three\n");
  EXPECT_EQ(listing(), "map.ang\nmap.ctf\n");
}

}  // namespace
}  // namespace tavrin::records
