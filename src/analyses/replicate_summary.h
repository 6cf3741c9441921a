// What the replicates of a bootstrap say about one tensor: cones of the principal axes
// about the estimate's and intervals of R and of tau_c, from the replicates' answers in
// replicate order. Every bootstrap (the classic fit, two tensors, the likelihood and its
// mixture) summarizes its replicates here.
//
// Units: angles in degrees; R and tau_c on the reduced scale (s3 - s1 = 1, so tau_c is
// a fraction of the differential stress). Axes are lines: the angle between two is
// taken between the lines, 0 .. 90 degrees, whichever way each points.
#pragma once

#include <array>
#include <vector>

#include "core/inversion.h"
#include "core/stress_tensor.h"

namespace tavrin::analyses {

// A two-sided interval between two quantiles of the replicates.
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

// What a bootstrap's cones are made of.
enum class ConeMethod {
  GrainBootstrap,      // the quantiles of the grain replicates' angles from the estimate's axes
  WiderOfGrainAndModel,  // per axis and level the wider of those and the model bootstrap's
                         // (model_bootstrap.h)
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
  ConeMethod cone_method = ConeMethod::GrainBootstrap;
  std::array<Cone, 3> grain_cones{};  // the grain replicates' own cones (cones, unless widened)
  Interval ratio68, ratio95;
  Interval threshold68, threshold95;
};

// One replicate's tensor, as the summary reads it.
struct ReplicateFit {
  bool ok = false;  // false: the replicate gave no tensor
  core::PrincipalAxes axes{};
  double ratio = 0.0, threshold = 0.0;
  float misfit = 0.0f;
};

// A solution of the core as a replicate's answer: not ok when its tensor or its
// threshold is not a number.
ReplicateFit replicate_fit(const core::Solution& solution);

// The fractions whose quantiles bound the 68% and 95% intervals. The classic fits take
// them from the levels, (1 -+ level) / 2; the likelihood's bootstrap from the rounded
// fractions. Both are kept, each bootstrap's intervals to the bit as they have always been.
struct IntervalFractions {
  double low68, high68, low95, high95;
};
inline constexpr IntervalFractions kFractionsOfLevels{0.5 - 0.5 * 0.68, 0.5 + 0.5 * 0.68, 0.5 - 0.5 * 0.95,
                                                      0.5 + 0.5 * 0.95};
inline constexpr IntervalFractions kRoundedFractions{0.16, 0.84, 0.025, 0.975};

// The cones and intervals of replicates (in replicate order) about the axes centre.
BootstrapResult summarize_replicates(const std::vector<ReplicateFit>& found, const core::PrincipalAxes& centre,
                                     const IntervalFractions& fractions = kFractionsOfLevels);
// The same about the principal axes of estimate.
BootstrapResult summarize_replicates(const std::vector<ReplicateFit>& found, const core::StressParameters& estimate);

// Whether the replicate's tensors (a, b) go with the results (first, second) as found
// (false) or swapped (true): the pairing of the smaller summed sigma 1 and sigma 3 angles.
bool swapped_pairing(const core::PrincipalAxes& first, const core::PrincipalAxes& second, const core::PrincipalAxes& a,
                     const core::PrincipalAxes& b);

// A replicate's two tensors paired with the results (first, second); both failed when
// either is.
std::array<ReplicateFit, 2> paired_fits(const core::PrincipalAxes& first, const core::PrincipalAxes& second,
                                        const core::Solution& a, const core::Solution& b);

// The replicates' answers of one of two tensors: slot `which` of each pair.
std::vector<ReplicateFit> one_of_pairs(const std::vector<std::array<ReplicateFit, 2>>& pairs, int which);

}  // namespace tavrin::analyses
