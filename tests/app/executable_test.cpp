#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string read_file(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the program in dir with the given arguments and standard input.
Outcome run_exe(const fs::path& dir, const std::string& args, const std::string& input) {
  std::ofstream(dir / "stdin.txt") << input;
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_EXE) + "' " + args +
                          " <stdin.txt >stdout.txt 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = read_file(dir / "stdout.txt");
  o.err = read_file(dir / "stderr.txt");
  return o;
}

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavrin_exe_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path data = fs::path(TAVRIN_TEST_DATA) / "console" / "data" / "small";
    fs::copy_file(data / "PARAMETERS", dir_ / "PARAMETERS");
    fs::copy_file(data / "DATA", dir_ / "DATA");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ExecutableTest, ExitStatuses) {
  struct Case {
    const char* args;
    std::string input;
    int status;
    bool out_empty, err_empty;
  };
  // A complete run on the small set has one line on the error stream too: the warning
  // that its 200 trials are few.
  const Case cases[] = {
      {"-V", "", 0, false, true},
      {"--help", "", 0, false, true},
      {"-x", "", 2, true, false},
      {"PARAMETERS DATA", "", 2, true, false},
      {"-q", "", 2, true, false},
      {"PARAMETERS DATA OUTPUT", "", 0, false, false},
      {"-q PARAMETERS DATA OUTPUT", "", 0, true, false},
      {"-q PARAMETERS MISSING OUTPUT", "", 1, true, false},
      {"PARAMETERS MISSING OUTPUT", "", 1, true, false},           // no summary, the reason on the error stream
      {"--verbose PARAMETERS MISSING OUTPUT", "", 1, false, false},  // and the console's frame
      {"", "", 1, false, false},                                  // the banner waits in vain
      {"", "\nPARAMETERS\nDATA\nOUTPUT\n", 0, false, false},     // the dialogue, answered
      {"", "\nPARAMETERS\nDATA\n", 1, false, false},              // no OUTPUT file named
      {"--check PARAMETERS DATA", "", 3, false, false},
      {"-q --check PARAMETERS DATA", "", 3, true, false},
      {"--check PARAMETERS MISSING", "", 1, true, false},
  };
  for (const Case& k : cases) {
    const Outcome o = run_exe(dir_, k.args, k.input);
    EXPECT_EQ(o.status, k.status) << "'" << k.args << "': " << o.err;
    EXPECT_EQ(o.out.empty(), k.out_empty) << "'" << k.args << "'";
    EXPECT_EQ(o.err.empty(), k.err_empty) << "'" << k.args << "': " << o.err;
    if (!k.err_empty) {
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "'" << k.args << "': " << o.err;
    }
  }
}

TEST_F(ExecutableTest, VersionLine) {
  EXPECT_EQ(run_exe(dir_, "--version", "").out, "Tavrin 1.4 (2022-07-24)\n");
}

TEST_F(ExecutableTest, AnsweredDialogueWritesTheReport) {
  const Outcome o = run_exe(dir_, "", "\nPARAMETERS\nDATA\nOUTPUT\n");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find(" Choose OUTPUT file name\n @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@\n @ PROGRAM Tavrin\n"),
            std::string::npos);
  const std::string report = read_file(dir_ / "OUTPUT");
  EXPECT_EQ(report.substr(0, 44), " SYNTHETIC CALCITE E-TWIN DATA  SMALL TRACE ");
}

// A standard output that refuses the text (a full disk): the help and the version did
// not reach the user, so the run failed.
TEST_F(ExecutableTest, AFullStandardOutputIsAFailure) {
  for (const char* args : {"-h", "--version"}) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + std::string(TAVRIN_EXE) + "' " + args +
                            " </dev/null >/dev/full 2>stderr.txt";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << args;
    EXPECT_EQ(read_file(dir_ / "stderr.txt"), "Cannot write on the standard output\n") << args;
  }
}

// A worker thread the system refuses (here: its stack does not fit in the address space
// left) ends the run with a message and status 1, its report kept as unfinished, never
// with an abort.
TEST_F(ExecutableTest, ARefusedThreadIsAFailureNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under the limit";
#else
  const std::string cmd = "cd '" + dir_.string() + "' && ulimit -s 1000000 && ulimit -v 1800000 && '" +
                          std::string(TAVRIN_EXE) +
                          "' -q --jobs 4 --bootstrap 8 PARAMETERS DATA OUTPUT </dev/null >/dev/null 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  const std::string err = read_file(dir_ / "stderr.txt");
  EXPECT_NE(err.find("\nCannot start worker thread "), std::string::npos) << err;
  EXPECT_NE(err.find("Unfinished output kept as 'OUTPUT.incomplete'"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_ / "OUTPUT"));
#endif
}

// The libraries the dynamic loader opens for a run: cairo (and what it brings) only when
// a figure is asked for.
TEST_F(ExecutableTest, TheDrawingLibraryIsLoadedOnlyForAFigure) {
  const auto loaded = [this](const std::string& options) {
    const std::string cmd = "cd '" + dir_.string() + "' && LD_DEBUG=libs LD_DEBUG_OUTPUT=loader '" +
                            std::string(TAVRIN_EXE) + "' -q " + options +
                            " PARAMETERS DATA OUTPUT </dev/null >/dev/null 2>stderr.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << options << ": " << read_file(dir_ / "stderr.txt");
    std::string log;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("loader", 0) == 0) {
        log += read_file(e.path());
        fs::remove(e.path());
      }
    }
    return log;
  };
  EXPECT_EQ(loaded("--json r.json").find("libcairo"), std::string::npos);
  EXPECT_NE(loaded("--plot f.png").find("libcairo"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "f.png"));
}

}  // namespace
