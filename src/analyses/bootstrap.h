// How far the answer could move if the sample had been another draw of grains from the
// same rock: a bootstrap over grains. Each replicate draws as many grains as the sample
// has, with replacement, each with all its planes, and is inverted again with the run's
// own settings (the count of twinned planes needed recomputed from the replicate's own
// twinned count and ipct). The spread of the replicates about the run's estimate gives
// cones of the principal axes and intervals of R and of tau_c.
//
// Units: angles in degrees; R and tau_c on the reduced scale (s3 - s1 = 1, so tau_c is
// a fraction of the differential stress). Replicate i is seeded from (seed, i) alone,
// and results come back in replicate order: the same at any number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/inversion.h"
#include "core/stress_tensor.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

struct BootstrapSettings {
  int replicates = 100;    // at least 1
  std::int64_t seed = 1;   // the program passes --bootstrap-seed, or the run's iseed
  int jobs = 0;            // threads; 0 or less: every core
};

// A two-sided interval between the quantiles (1 - level)/2 and (1 + level)/2.
struct Interval {
  double low = 0.0;
  double high = 0.0;
};

// Half-angles of the cones about the estimate's axis that hold 68% and 95% of the
// replicate axes (quantiles of the axial angles).
struct Cone {
  double half_angle68_deg = 0.0;
  double half_angle95_deg = 0.0;
};

struct BootstrapResult {
  int replicates = 0;  // asked for
  int failed = 0;      // replicates that gave no tensor; skipped
  std::vector<int> failed_replicates;  // their indices, from 0

  // Per replicate that succeeded, in replicate order.
  std::vector<int> replicate_index;
  std::vector<core::PrincipalAxes> replicate_axes;  // sigma 1, 2, 3, each pointing down
  std::vector<float> replicate_ratio;
  std::vector<float> replicate_threshold;  // tau_c
  std::vector<float> replicate_misfit;

  std::array<Cone, 3> cones{};  // sigma 1, 2, 3; not numbers when no replicate succeeded
  Interval ratio68, ratio95;
  Interval threshold68, threshold95;
};

// One replicate's tensor, as the summaries of replicates read it.
struct ReplicateFit {
  bool ok = false;  // false: the replicate gave no tensor
  core::PrincipalAxes axes{};
  float ratio = 0.0f, threshold = 0.0f, misfit = 0.0f;
};

// The cones and intervals of replicates (in replicate order) about estimate's axes.
BootstrapResult summarize_replicates(const std::vector<ReplicateFit>& found, const core::StressParameters& estimate);

// The grains of data drawn with replacement by stream (base, index): the planes of each
// drawn grain in draw order, grains numbered again from 1 in that order.
core::TwinDataSet resample_grains(const core::TwinDataSet& data, std::int64_t base, std::int64_t index);

// settings.seed is replaced per replicate; settings.jobs is not used (the replicates
// are the parallel work). estimate is the run's tensor the cones are centred on.
// Throws core::InvalidInput when settings are wrong or replicates < 1.
BootstrapResult bootstrap(const core::TwinDataSet& data, const core::InversionSettings& settings,
                          const core::StressParameters& estimate, const BootstrapSettings& bootstrap);

}  // namespace tavrin::analyses
