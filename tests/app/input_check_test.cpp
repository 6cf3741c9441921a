// tavrin --check and the warnings of every run: what each stream receives, the exit
// statuses, the shipped examples, and inputs given as named pipes, which give their
// bytes only once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/program.h"
#include "outputs/sha256.h"
#include "platform/fixed_platform.h"

namespace tavrin::app {
namespace {

namespace fs = std::filesystem;

const std::string kParameters = "1 10000 100 7 300 0 0\n0 0\n";
const std::string kData =
    "T\n\n\n\n\n\n\n\n\n\n"
    "0       0    0    0\n"
    "    0   90         0    1\n"
    "    0   64         0    1    M\n"
    "  120   64         0    1    N\n"
    "  240   64         0    1    N\n"
    "    0   90         0    2\n"
    "    0   64         0    2    N\n"
    "  120   64         0    2    M\n"
    "  240   64         0    2    N\n"
    "  999\n";
// The same with an azimuth split by a blank (read as 12) on line 13.
const std::string kSplitData = [] {
  std::string d = kData;
  d.replace(d.find("    0   64         0    1    M"), 5, "  1 2");
  return d;
}();
const std::string kSplitWarning = "DATA:13:3: warning: blank inside the number in columns 3-5 ('1 2'): read as 12\n";

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// A folder of the test's own; the program runs inside it.
class InputCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tavrin_input_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const char* name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

  // The program itself, in the folder, with `timeout` so that a hang fails the test.
  Outcome run_exe(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && timeout 60 '" + std::string(TAVRIN_EXE) + "' " + args +
                            " </dev/null >stdout.txt 2>stderr.txt";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = read_file(dir_ / "stdout.txt");
    o.err = read_file(dir_ / "stderr.txt");
    return o;
  }

  fs::path dir_;
};

TEST_F(InputCheckTest, CheckStatusesAndStreams) {
  write("PARAMETERS", kParameters);
  write("DATA", kData);
  write("SPLIT", kSplitData);
  write("SHORT", kData.substr(0, kData.find("  999")));
  fs::create_directories(dir_ / "FOLDER");
  struct Case {
    const char* args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"--check PARAMETERS DATA", 0,
       "Checked 'PARAMETERS' and 'DATA': 2 c axes, 6 twin planes, 6 kept (2 twinned); no warning\n", ""},
      {"--check PARAMETERS SPLIT", 3,
       "Checked 'PARAMETERS' and 'SPLIT': 2 c axes, 6 twin planes, 6 kept (2 twinned); 1 warning\n",
       "SPLIT" + kSplitWarning.substr(4)},
      {"-q --check PARAMETERS SPLIT", 3, "", "SPLIT" + kSplitWarning.substr(4)},
      {"--check PARAMETERS SHORT", 1, "", "Attempt to read past end of file in file 'SHORT' at line 20 (unit 4)\n"},
      {"--check PARAMETERS MISSING", 1, "", "Could not open DATA file 'MISSING': No such file or directory\n"},
      {"--check FOLDER DATA", 1, "", "Could not open PARAMETERS file 'FOLDER': Is a directory\n"},
      {"--check DATA ./DATA", 1, "", "Could not open DATA file './DATA': it is the same file as PARAMETERS 'DATA'\n"},
      {"--check PARAMETERS", 2, "",
       "Option '--check' needs the two files PARAMETERS DATA, found 1 name; usage: tavrin [options] [PARAMETERS DATA "
       "OUTPUT] | tavrin --check PARAMETERS DATA (tavrin --help for more)\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run_exe(c.args);
    EXPECT_EQ(o.status, c.status) << c.args;
    EXPECT_EQ(o.out, c.out) << c.args;
    EXPECT_EQ(o.err, c.err) << c.args;
  }
}

TEST_F(InputCheckTest, ShippedExamplesHaveNothingToSay) {
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TAVRIN_SOURCE_DIR) / "examples")) {
    const fs::path p = entry.path() / "PARAMETERS", d = entry.path() / "DATA";
    if (!fs::exists(p) || !fs::exists(d)) continue;
    const Outcome o = run_exe("-q --check '" + p.string() + "' '" + d.string() + "'");
    EXPECT_EQ(o.status, 0) << entry.path();
    EXPECT_EQ(o.err, "") << entry.path();
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

TEST_F(InputCheckTest, RunsGiveTheWarningsOnTheErrorStreamOnly) {
  write("PARAMETERS", kParameters);
  write("DATA", kSplitData);
  for (const char* quiet : {"", "-q "}) {
    const Outcome o = run_exe(std::string(quiet) + "PARAMETERS DATA OUTPUT");
    EXPECT_EQ(o.status, 0) << quiet;  // warnings do not change a run's status
    EXPECT_EQ(o.err, kSplitWarning) << quiet;
    const std::string report = read_file(dir_ / "OUTPUT");
    EXPECT_NE(report.find("  MACLE   12   64"), std::string::npos) << quiet;  // read as the warning says
    EXPECT_EQ(report.find("warning"), std::string::npos) << quiet;
  }
}

// Writes text into the named pipe at path once a reader has opened it; gives up after a
// minute without one.
std::thread feed(const fs::path& path, const std::string& text) {
  return std::thread([path, text] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int fd = -1;
    while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

TEST_F(InputCheckTest, PipesAreReadOnce) {
  write("PARAMETERS", kParameters);
  write("DATA", kSplitData);
  const Outcome plain = run_exe("--json plain.json PARAMETERS DATA OUTPUT");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string report = read_file(dir_ / "OUTPUT");

  // The check, then a whole run with its JSON file, on two pipes each fed once.
  for (const char* command : {"--check P D", "--json piped.json P D OUTPUT"}) {
    fs::remove(dir_ / "P");
    fs::remove(dir_ / "D");
    ASSERT_EQ(::mkfifo((dir_ / "P").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_ / "D").c_str(), 0600), 0);
    std::thread p = feed(dir_ / "P", kParameters);
    std::thread d = feed(dir_ / "D", kSplitData);
    const Outcome o = run_exe(command);
    p.join();
    d.join();
    EXPECT_EQ(o.status, command[2] == 'c' ? kExitWarnings : kExitComplete) << command << ": " << o.err;
    EXPECT_EQ(o.err, "D" + kSplitWarning.substr(4)) << command;
  }
  // The pipes' report is the plain files' report; the JSON file names the pipes and
  // gives the digests of the bytes they gave.
  EXPECT_EQ(read_file(dir_ / "OUTPUT"), report);
  const std::string json = read_file(dir_ / "piped.json");
  EXPECT_NE(json.find("\"sha256\": \"" + outputs::sha256_hex(kParameters) + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"sha256\": \"" + outputs::sha256_hex(kSplitData) + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"path\": \"D\""), std::string::npos);
}

}  // namespace
}  // namespace tavrin::app
