// Options shared by the study programs: --ntrial N, --maxit N, --sets N, --jobs N,
// --seed N, --replicates N, --restarts N, each a whole number; anything else stops the program with status 2.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

namespace tavrin::studies {

struct StudyOptions {
  int ntrial = 3000;
  int maxit = 300;
  int sets = 20;
  int jobs = 0;
  long seed = 1;
  int replicates = 100;
  int restarts = 1;  // searches per inversion, the best kept
};

inline StudyOptions read_options(int argc, char** argv) {
  StudyOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "Option '%s' needs a value\n", name.c_str());
      std::exit(2);
    }
    char* end = nullptr;
    const long v = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || v < 0) {
      std::fprintf(stderr, "Value of '%s' must be a whole number, found '%s'\n", name.c_str(), argv[i]);
      std::exit(2);
    }
    if (name == "--ntrial") o.ntrial = static_cast<int>(v);
    else if (name == "--maxit") o.maxit = static_cast<int>(v);
    else if (name == "--sets") o.sets = static_cast<int>(v);
    else if (name == "--jobs") o.jobs = static_cast<int>(v);
    else if (name == "--seed") o.seed = v;
    else if (name == "--replicates") o.replicates = static_cast<int>(v);
    else if (name == "--restarts" && v >= 1) o.restarts = static_cast<int>(v);
    else {
      std::fprintf(stderr, "Unknown option '%s'\n", name.c_str());
      std::exit(2);
    }
  }
  return o;
}

// Where and when a study ran, for the line under its table: "2 cores of AMD EPYC on
// 2026-12-17" (the processor's name as the system gives it, the day in UTC).
inline std::string machine_and_day() {
  std::string model = "an unnamed processor";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
      model = line.substr(line.find(':') + 1);
      model.erase(0, model.find_first_not_of(' '));
      break;
    }
  }
  char day[16] = "unknown day";
  const std::time_t now = std::time(nullptr);
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(day, sizeof day, "%Y-%m-%d", utc);
  return std::to_string(std::thread::hardware_concurrency()) + " cores of " + model + " on " + day;
}

// A fresh folder under /tmp for a study's scratch files, named after the study; the
// program stops with status 1 when none can be made.
inline std::string scratch_folder(const std::string& study) {
  std::string pattern = "/tmp/" + study + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "Cannot make a scratch folder in '/tmp'\n");
    std::exit(1);
  }
  return pattern;
}

}  // namespace tavrin::studies
