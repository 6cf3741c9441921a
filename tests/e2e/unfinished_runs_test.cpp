// Runs that cannot finish their report: stopped by a signal, or writing to a full
// device. The report of an earlier run stays as it was, what this run wrote is kept in
// OUTPUT.incomplete, and the exit status says the run failed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

// A search long enough to be stopped in its middle: two billion trials.
const std::string kLongSearch = "1 2000000000 90 1 10 0 0\n0 0\n";
const std::string kTitles = "T\n\n\n\n\n\n\n\n\n\n";
const std::string kData = kTitles + "0       0    0    0\n    0   90         0    1\n    0   64         0    1    M\n"
                          "    0   64         0    1    N\n  999\n";

// The size of the file this run is writing in dir (its name starts with ".OUTPUT."), or
// -1 while there is none.
long unfinished_size(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(".OUTPUT.", 0) == 0) {
      std::error_code ec;
      const auto n = fs::file_size(e.path(), ec);
      return ec ? -1 : static_cast<long>(n);
    }
  }
  return -1;
}

TEST(UnfinishedRun, ASignalKeepsThePreviousReportAndWhatWasWritten) {
  const struct {
    int sig;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}};
  for (const auto& c : cases) {
    const fs::path dir = scratch_dir(std::string("signal-") + c.name);
    write_file(dir / "PARAMETERS", kLongSearch);
    write_file(dir / "DATA", kData);
    write_file(dir / "OUTPUT", "report of an earlier run\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int none = ::open("/dev/null", O_RDWR);
      ::dup2(none, 0);
      ::dup2(none, 1);
      ::dup2(err, 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(99);
      ::execl(TAVRIN_EXE, TAVRIN_EXE, "PARAMETERS", "DATA", "OUTPUT", static_cast<char*>(nullptr));
      ::_exit(98);
    }
    // Wait until the report has its first lines (the search comes after them).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (unfinished_size(dir) <= 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, c.sig);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw)) << c.name << ": ended by a signal, not by the handler";
    EXPECT_EQ(WEXITSTATUS(raw), 128 + c.sig) << c.name;
    EXPECT_EQ(read_file(dir / "OUTPUT"), "report of an earlier run\n") << c.name;
    EXPECT_NE(read_file(dir / "OUTPUT.incomplete"), "") << c.name;
    EXPECT_EQ(read_file(dir / "stderr.txt"), std::string("Run stopped by ") + c.name +
                                                 ": unfinished output kept as 'OUTPUT.incomplete'; 'OUTPUT' is left "
                                                 "untouched\n")
        << c.name;
    EXPECT_EQ(unfinished_size(dir), -1) << c.name << ": the temporary file is gone";
    fs::remove_all(dir);
  }
}

TEST(UnfinishedRun, AFullDeviceIsAFailure) {
  struct Case {
    const char* name;
    const char* files;
    const char* stdout_to;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"standard output", "--verbose PARAMETERS DATA OUTPUT", "/dev/full",
       "Cannot write in file 'standard output' at line 1 (unit 6): No space left on device\n"},
      {"summary", "PARAMETERS DATA OUTPUT", "/dev/full", "Cannot write the summary on the standard output\n"},
      {"report", "-q PARAMETERS DATA full", "stdout.txt",
       "Cannot write in file 'full' at line 1 (unit 8): No space left on device\n"},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("full");
    write_file(dir / "PARAMETERS", "1 10000 90 1 10 0 0\n0 0\n");
    write_file(dir / "DATA", kData);
    fs::create_symlink("/dev/full", dir / "full");
    const RunResult r = run_tavrin(dir, c.files, c.stdout_to);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, c.diagnostic) << c.name;
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tavrin::e2e
