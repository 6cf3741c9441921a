// Reads a table of twin planes, finds the reduced stress tensor with the default settings
// (or with a number of trials and a seed given after the table), and prints sigma 1, 2, 3
// as azimuth/plunge in degrees, R and the misfit.
//   stress_of_table TABLE [NTRIAL SEED]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tavrin/tavrin.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: stress_of_table TABLE [NTRIAL SEED]\n");
    return 2;
  }
  try {
    const tavrin::Sample sample = tavrin::Sample::from_table(argv[1]);
    for (const std::string& w : sample.warnings()) std::fprintf(stderr, "%s\n", w.c_str());
    tavrin::Settings settings;  // mode 1, 10000 trials, ipct 90, seed 1, 300 steps
    if (argc == 4) {
      settings.ntrial = std::atoi(argv[2]);
      settings.seed = std::atoi(argv[3]);
    }
    const tavrin::Result result = tavrin::analyze(sample, settings);
    const tavrin::Solution& s = result.optimized;
    std::printf("sigma1 %.9g %.9g\n", s.sigma1.azimuth, s.sigma1.plunge);
    std::printf("sigma2 %.9g %.9g\n", s.sigma2.azimuth, s.sigma2.plunge);
    std::printf("sigma3 %.9g %.9g\n", s.sigma3.azimuth, s.sigma3.plunge);
    std::printf("R %.9g\n", static_cast<double>(s.ratio));
    std::printf("misfit %.9g\n", static_cast<double>(s.misfit));
    return 0;
  } catch (const tavrin::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
