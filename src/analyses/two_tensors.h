// Two deformation events: calcite keeps every twin it ever formed, so a rock deformed
// twice holds the twins of two stresses, and one tensor fitted to them is wrong for both.
// This unit separates two tensors from one data set and says whether the data need them.
//
// The separation: a first tensor is sought that explains about half of the twinned
// planes (the larger event explains at least half of them); the twinned planes it does
// not explain are inverted for a second one. Then, in turn, every twinned plane goes to
// the tensor that explains it best and each tensor is inverted again on its own twinned
// planes, until the assignment holds. A tensor is always inverted with every untwinned
// plane of the sample: an untwinned plane stayed below the threshold under both stresses.
//
// The criterion: a plane is explained by a model when it is twinned and at or above the
// threshold of one of its tensors, or untwinned and below all of them; each model's
// thresholds are those that leave the fewest planes unexplained. With e the share of
// unexplained planes among n, the score of a model of k tensors is
// 2 n (-e ln e - (1 - e) ln (1 - e)) + 5 k ln n (a binomial deviance and a penalty of
// five numbers per tensor: three angles, R and the threshold); the lower score wins.
//
// Units: shear stresses and thresholds on the reduced scale (s3 - s1 = 1); planes are
// numbered as in the data set, from 0. Every inversion is seeded from (settings.seed,
// its place in the work), so the result does not depend on the number of threads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/inversion.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

// How many tensors the caller wants: one, two, or as many as the criterion finds.
enum class TensorCount { One, Two, Automatic };

// One tensor of the answer and the planes it accounts for.
struct TensorFit {
  core::Solution solution;         // the report's form, inverted on the planes it was fitted to
  std::vector<float> shear;        // its resolved shear stress on every plane of the data set
  std::vector<int> fitted;         // the twinned planes it was inverted on (with every untwinned one)
  std::vector<int> explained;      // twinned planes at or above solution.threshold
  std::vector<int> contradicting;  // untwinned planes above solution.threshold: they should have twinned
};

// Whether a second tensor is warranted, and the numbers that say so.
struct CountVerdict {
  int tensors = 1;         // 1 or 2
  int planes = 0;          // n
  int unexplained_one = 0; // planes one tensor leaves unexplained at its best threshold
  int unexplained_two = 0; // the same for the two tensors at their best pair of thresholds
  double score_one = 0.0;  // penalised deviance of one tensor (lower is better)
  double score_two = 0.0;  // of two
  std::string statement;   // one sentence for the user
};

struct TensorsResult {
  // One or two tensors; with two, the first is the one that explains more twinned planes.
  std::vector<TensorFit> tensors;
  std::vector<int> unexplained;          // twinned planes below the threshold of every tensor
  std::optional<CountVerdict> verdict;   // when two tensors or the criterion were asked for
  core::InversionResult single;          // the one-tensor inversion of the whole set, as a classic run finds it
  // With two tensors, for every plane the tensor (0 or 1) it went to in the last
  // assignment; -1 for untwinned planes. Empty with one tensor.
  std::vector<int> assigned;
};

// Inverts data for count tensors (with Automatic, two when the criterion says so, else
// one). With one tensor the answer is core::invert(data, settings). settings.ipct applies
// to each tensor's own twinned planes; settings.jobs is not used; jobs 0 or less: every
// core. Throws core::InvalidInput when settings are wrong.
TensorsResult separate_tensors(const core::TwinDataSet& data, const core::InversionSettings& settings,
                               TensorCount count, int jobs = 0);

// Planes that a model leaves unexplained at its best thresholds: twinned planes below
// every threshold and untwinned planes at or above one. shear[k] holds tensor k's shear
// stress on every plane; one or two tensors.
int fewest_unexplained(const core::TwinDataSet& data, const std::vector<std::vector<float>>& shear);

// The penalised score of a model of tensors tensors leaving unexplained planes of n.
double count_score(int unexplained, int n, int tensors);

}  // namespace tavrin::analyses
