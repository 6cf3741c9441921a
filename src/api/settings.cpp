// The settings checked at the door, with the ranges the command line takes.
#include "tavrin/settings.h"

#include <string>

#include "tavrin/error.h"

namespace tavrin {

namespace {

void within(const char* name, long long value, long long low, long long high) {
  if (value < low || value > high) {
    throw Error("", 0, 0,
                std::string("Setting '") + name + "' must lie within " + std::to_string(low) + " to " +
                    std::to_string(high) + ", found '" + std::to_string(value) + "'");
  }
}

}  // namespace

bool Settings::asks_for_analyses() const {
  return bootstrap > 0 || ipct_scan.has_value() || ipct_auto || restarts > 1 || tensors != TensorCount::One ||
         method == Method::Likelihood;
}

void Settings::validate() const {
  within("mode", mode, 1, 6);
  within("ntrial", ntrial, 1, 1000000000);
  within("ipct", ipct, 0, 100);
  within("maxit", maxit, 0, 1000000);
  within("bootstrap", bootstrap, 0, 100000);
  if (bootstrap_seed) within("bootstrap_seed", *bootstrap_seed, 0, 4294967295LL);
  if (ipct_scan) {
    within("ipct_scan.low", ipct_scan->low, 1, 100);
    within("ipct_scan.high", ipct_scan->high, ipct_scan->low, 100);
    within("ipct_scan.step", ipct_scan->step, 1, 100);
  }
  within("restarts", restarts, 1, 10000);
  within("jobs", jobs, 0, 1024);
  if (crss_mpa && !(*crss_mpa > 0.0 && *crss_mpa <= 1e9)) {
    throw Error("", 0, 0, "Setting 'crss_mpa' must be a stress in MPa above 0, found '" + std::to_string(*crss_mpa) + "'");
  }
}

}  // namespace tavrin
