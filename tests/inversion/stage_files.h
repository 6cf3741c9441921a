// A run state connected to scratch PARAMETERS, DATA and OUTPUT files, so that one stage
// can be run alone and its report lines read back.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "inversion/run_state.h"
#include "records/record_io.h"

namespace tavrin::inversion::testing {

namespace fs = std::filesystem;

class StageFiles {
 public:
  // data and parameters are the texts of the input files.
  StageFiles(const std::string& name, const std::string& data, const std::string& parameters = "") {
    dir_ = fs::temp_directory_path() / ("tavrin-stage-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "DATA", std::ios::binary) << data;
    std::ofstream(dir_ / "PARAMETERS", std::ios::binary) << parameters;
    units_.open(kParametersUnit, (dir_ / "PARAMETERS").string(), "old");
    units_.open(kDataUnit, (dir_ / "DATA").string(), "old");
    units_.open(kOutputUnit, (dir_ / "OUTPUT").string(), "unknown");
    state_ = std::make_unique<RunState>(units_);
  }
  ~StageFiles() { fs::remove_all(dir_); }

  RunState& state() { return *state_; }

  // Closes the files and returns the report, each line ended by '|' so trailing blanks show.
  std::vector<std::string> report() {
    units_.close_all();
    std::ifstream in(dir_ / "OUTPUT", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l + "|");
    return lines;
  }

 private:
  fs::path dir_;
  std::istringstream in_;
  std::ostringstream out_, err_;
  records::Units units_{in_, out_, err_};
  std::unique_ptr<RunState> state_;
};

}  // namespace tavrin::inversion::testing
