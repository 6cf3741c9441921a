// What every sample the public constructors return must hold, whatever bytes it was read
// from: unit poles and glide directions at right angles, positive identifiers, grains
// numbered from 1, and warnings that name the file they are about. A breach stops the
// fuzzer as a crash would.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tavrin/sample.h"

namespace tavrin::fuzz {

// names: the files the sample was read from; every warning names one of them.
inline void check_sample(const Sample& sample, const std::vector<std::string>& names) {
  for (const Plane& p : sample.planes()) {
    double pp = 0.0, gg = 0.0, pg = 0.0;
    for (int k = 0; k < 3; ++k) {
      pp += double{p.pole[k]} * p.pole[k];
      gg += double{p.glide[k]} * p.glide[k];
      pg += double{p.pole[k]} * p.glide[k];
    }
    if (!(std::fabs(pp - 1.0) < 1e-4) || !(std::fabs(gg - 1.0) < 1e-4) || !(std::fabs(pg) < 1e-4)) __builtin_trap();
    if (p.identifier <= 0 || p.grain < 1) __builtin_trap();
  }
  for (const std::string& w : sample.warnings()) {
    bool named = false;
    for (const std::string& name : names) named = named || w.rfind(name + ":", 0) == 0;
    if (!named || w.find(": warning: ") == std::string::npos) __builtin_trap();
  }
}

inline void check_sample(const Sample& sample, const std::string& name) { check_sample(sample, std::vector<std::string>{name}); }

}  // namespace tavrin::fuzz
