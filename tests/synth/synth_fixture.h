// Shared helpers of the synthetic-data tests: options from a command line, a scratch
// folder per test, and an inversion run on a written set with its report read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "records/record_io.h"
#include "synth/generator.h"
#include "synth_app/synth_options.h"

namespace tavrin::synth::testing {

inline Options options_of(std::initializer_list<const char*> args) {
  std::vector<const char*> argv = {"tavrin-synth"};
  argv.insert(argv.end(), args.begin(), args.end());
  return synth_app::parse_options(static_cast<int>(argv.size()), argv.data()).options;
}

// A folder of its own for one test, removed afterwards. Unique per process too: other
// builds of the same tests may run at the same time on the machine.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    std::string pattern = (std::filesystem::temp_directory_path() / ("tavrin-synth-test-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// The optimised solution as the report prints it.
struct Found {
  double az[3] = {}, pl[3] = {};
  double misfit = -1.0;
  double ratio = -1.0;
  double threshold = -1.0;  // tau_c of the final diagrams
};

// Runs the program's inversion on PARAMETERS and DATA of dir and reads the second
// (optimised) solution of its report.
inline Found invert(const std::string& dir) {
  namespace cl = tavrin::classic;
  std::istringstream in;
  std::ostringstream out, err;
  records::Units units(in, out, err);
  const std::string report = dir + "/OUTPUT";
  EXPECT_TRUE(units.open(cl::kParametersUnit, dir + "/PARAMETERS", "old"));
  EXPECT_TRUE(units.open(cl::kDataUnit, dir + "/DATA", "old"));
  EXPECT_TRUE(units.open(cl::kOutputUnit, report, "unknown"));
  cl::run_classic(units);
  units.close_all();

  Found found;
  const std::string text = read_file(report);
  const std::regex axis(R"(SIGMA ([123])   DIRECTION +(\S+) +PENDAGE +(\S+))");
  const std::regex value(R"(VALEUR DE LA FONCTION +(\S+) +RAPPORT R +(\S+))");
  const std::regex seuil(R"(SEUIL= +(\S+))");
  std::smatch m;
  if (std::regex_search(text, m, seuil)) found.threshold = std::stod(m[1]);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), axis); it != std::sregex_iterator(); ++it) {
    const int i = std::stoi((*it)[1]) - 1;  // later lines overwrite: the second solution wins
    found.az[i] = std::stod((*it)[2]);
    found.pl[i] = std::stod((*it)[3]);
  }
  for (auto it = std::sregex_iterator(text.begin(), text.end(), value); it != std::sregex_iterator(); ++it) {
    found.misfit = std::stod((*it)[1]);
    found.ratio = std::stod((*it)[2]);
  }
  return found;
}

}  // namespace tavrin::synth::testing
