// A run state for testing one inversion stage: console units on string streams, and
// on request the report (unit 8) and the parameters (unit 3) on temporary files.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "inversion/run_state.h"
#include "records/record_io.h"

namespace tavrin::inversion::testing {

class StageRun {
 public:
  StageRun() : dir_(make_dir()) {}
  ~StageRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  StageRun(const StageRun&) = delete;
  StageRun& operator=(const StageRun&) = delete;

  // Connects unit 8 to an empty report file.
  void open_report() { units.open(kOutputUnit, (dir_ / "OUTPUT").string(), "unknown"); }

  // Connects unit 3 to a parameters file holding text.
  void open_parameters(const std::string& text) {
    const auto path = dir_ / "PARAMETERS";
    std::ofstream(path) << text;
    units.open(kParametersUnit, path.string(), "old");
  }

  // Closes the units and returns what the report file received.
  std::string report() {
    units.close_all();
    std::ifstream in(dir_ / "OUTPUT");
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::istringstream in;
  std::ostringstream out, err;
  records::Units units{in, out, err};
  RunState s{units};

 private:
  static std::filesystem::path make_dir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("tavrin-stage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
  }
  std::filesystem::path dir_;
};

// Each line of text followed by '|', so that trailing blanks show in a comparison.
inline std::string with_sentinels(const std::string& text) {
  std::string r;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) r += line + "|\n";
  return r;
}

}  // namespace tavrin::inversion::testing
