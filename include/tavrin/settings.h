// The settings of an analysis, with the defaults of a run without a PARAMETERS file.
// Each is described in the table of settings (tavrin/setting_table.h), its ranges
// included; validate() checks them all at once against it, and analyze calls it.
#pragma once

#include <cstdint>
#include <optional>

namespace tavrin {

// The user's axes and ratio for search modes 2 to 6: azimuth clockwise from north and
// plunge downward, whole degrees; R in 0..1.
struct SearchAxes {
  int sigma1_azimuth = 0, sigma1_plunge = 0;
  int sigma3_azimuth = 0, sigma3_plunge = 0;
  float ratio = 0.0f;
};

// An inclusive range of ipct values scanned in steps.
struct IpctScanRange {
  int low = 0, high = 0, step = 0;
};

enum class TensorCount { One, Two, Automatic };

// Which inversion gives the result: the classic misfit at the ipct cut, or the
// likelihood of the twin states (tensor, threshold, its spread and the share of
// misclassified planes fitted together, with no ipct to choose).
enum class Method { Classic, Likelihood };

// The scan of ipct that ipct_auto runs when no ipct_scan is given.
inline constexpr IpctScanRange kDefaultIpctScan{60, 100, 5};

struct Settings {
  // Search mode: 1 all at random; 2 sigma 1 given; 3 sigma 3 given; 4 both axes given,
  // R at random; 5 the tensor given; 6 R given.
  int mode = 1;
  int ntrial = 10000;  // search trials, at least 1
  int ipct = 90;       // per cent of the twinned planes at or above the threshold, 0..100
  std::int32_t seed = 1;  // first state of the random stream
  int maxit = 300;     // optimizer steps, 0..1000000
  SearchAxes axes;     // modes 2 to 6

  int bootstrap = 0;                          // replicates over grains, 0..100000; 0: none
  std::optional<std::int64_t> bootstrap_seed;  // 0..4294967295; default: seed
  std::optional<IpctScanRange> ipct_scan;      // low and high within 1..100, low <= high, step >= 1
  bool ipct_auto = false;  // the scan's recommended row is the result (ipct_scan, else kDefaultIpctScan)
  int restarts = 1;                            // searches from derived seeds, 1..10000
  TensorCount tensors = TensorCount::One;      // with a bootstrap, each tensor gets its cones
  Method method = Method::Classic;             // with two tensors, Likelihood fits their mixture
  std::optional<double> crss_mpa;              // critical resolved shear stress, MPa, above 0
  bool gauges = false;                         // the older gauges of the twins beside the inversion
  int jobs = 0;                                // threads, 0..1024; 0: every core. The result does not depend on it

  // Throws Error naming the first setting out of range (in the table's order) and its value.
  void validate() const;
  // Whether they ask for more than the run's own inversion: a setting the table marks as
  // asking for an analysis (a bootstrap, an ipct scan, restarts, two tensors, the
  // likelihood or the gauges) away from its default.
  bool asks_for_analyses() const;
};

}  // namespace tavrin
