// Units for testing one part of the classic run alone: console units on string
// streams, and the PARAMETERS (unit 3), DATA (unit 4) and OUTPUT (unit 8) files in a
// scratch folder of the test's own, so that the report lines can be read back.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "classic/classic_files.h"
#include "records/record_io.h"

namespace tavrin::classic::testing {

namespace fs = std::filesystem;

// Each line of text followed by '|', so that trailing blanks show in a comparison.
inline std::string with_sentinels(const std::string& text) {
  std::string r;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) r += line + "|\n";
  return r;
}

// Units over a fresh scratch folder; the files are connected on request.
class ScratchUnits {
 public:
  ScratchUnits() : dir_(make_dir()) {}
  ~ScratchUnits() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ScratchUnits(const ScratchUnits&) = delete;
  ScratchUnits& operator=(const ScratchUnits&) = delete;

  // Connects unit 8 to an empty report file.
  void open_report() { units.open(kOutputUnit, (dir_ / "OUTPUT").string(), "unknown"); }
  // Connects unit 3 to a parameters file holding text.
  void open_parameters(const std::string& text) { open_input(kParametersUnit, "PARAMETERS", text); }
  // Connects unit 4 to a data file holding text.
  void open_data(const std::string& text) { open_input(kDataUnit, "DATA", text); }

  // Closes the units and returns what the report file received.
  std::string report() {
    units.close_all();
    std::ifstream in(dir_ / "OUTPUT", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::istringstream in;
  std::ostringstream out, err;
  records::Units units{in, out, err};

 private:
  void open_input(int unit, const char* name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    units.open(unit, path.string(), "old");
  }
  static fs::path make_dir() {
    static std::atomic<int> counter{0};
    const fs::path dir =
        fs::temp_directory_path() / ("tavrin-classic-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    return dir;
  }
  fs::path dir_;
};

// All three files connected: DATA and PARAMETERS hold the given texts.
class ScratchFiles {
 public:
  // name only tells the cases apart when a test is debugged.
  ScratchFiles(const std::string& /*name*/, const std::string& data, const std::string& parameters = "") {
    run_.open_parameters(parameters);
    run_.open_data(data);
    run_.open_report();
  }

  records::Units& units() { return run_.units; }

  // Closes the files and returns the report, each line ended by '|' so trailing blanks show.
  std::vector<std::string> report() {
    std::vector<std::string> lines;
    std::istringstream in(run_.report());
    for (std::string l; std::getline(in, l);) lines.push_back(l + "|");
    return lines;
  }

 private:
  ScratchUnits run_;
};

// Two grains: plane 1 twinned, planes 301 and 2 untwinned.
inline const std::string kTwoGrainData =
    "TITLE\n\n\n\n\n\n\n\n\n\n"
    "0       0    0    0\n"
    "    0   90         0    1\n"
    "    0   64         0    1    M\n"
    "   90   64         0    1    N\n"
    "    0    0         0    2\n"
    "   90   26         0    2    N\n"
    "  999\n";

}  // namespace tavrin::classic::testing
