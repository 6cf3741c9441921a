// Runs the real program on an input set in a scratch folder and compares reports.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tavrin::e2e {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// A fresh, empty scratch folder for one test.
inline fs::path scratch_dir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("tavrin-e2e-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct RunResult {
  int status = -1;     // exit status of the program
  std::string report;  // the OUTPUT file (empty when none was written)
  std::string err;     // the error stream
  std::string out;     // the standard output
};

// Runs `tavrin ARGUMENTS` (by default the three files PARAMETERS DATA OUTPUT; options
// go before them, as the shell reads them) inside dir, which holds PARAMETERS and DATA,
// with no standard input and the standard output sent to stdout_to.
inline RunResult run_tavrin(const fs::path& dir, const std::string& files = "PARAMETERS DATA OUTPUT",
                            const std::string& stdout_to = "stdout.txt") {
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_EXE) + "' " + files +
                          " </dev/null >" + stdout_to + " 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (fs::exists(dir / "OUTPUT")) r.report = read_file(dir / "OUTPUT");
  r.err = read_file(dir / "stderr.txt");
  if (fs::exists(dir / "stdout.txt")) r.out = read_file(dir / "stdout.txt");
  return r;
}

// Empty when both texts are the same; otherwise the number and both versions of the
// first line that differs (a '|' marks each line's end so trailing blanks show).
inline std::string first_difference(const std::string& want, const std::string& got) {
  if (want == got) return {};
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ha = static_cast<bool>(std::getline(a, la));
    const bool hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "reports differ only in their final line feed";
    if (!ha || !hb || la != lb) {
      return "first difference at line " + std::to_string(n) + "\n  want: " + (ha ? la + "|" : "<end of report>") +
             "\n  got:  " + (hb ? lb + "|" : "<end of report>");
    }
  }
}

}  // namespace tavrin::e2e
