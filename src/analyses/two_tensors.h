// Two deformation events: calcite keeps every twin it ever formed, so a rock deformed
// twice holds the twins of two stresses, and one tensor fitted to them is wrong for both.
// This unit separates two tensors from one data set and says whether the data need them.
//
// Two ways the events may have shared the rock are tried (EventsModel). With both acting
// on every grain: a first tensor is sought that explains about half of the twinned planes
// (the larger event explains at least half of them); the twinned planes it does not
// explain are inverted for a second one; then every twinned plane goes to the tensor that
// carries it furthest above its threshold and each tensor is inverted again, in turn,
// until the assignment holds. Every untwinned plane constrains both tensors: it stayed
// below the threshold under both stresses. With two populations of grains the same steps
// assign whole grains: a grain's planes, twinned and untwinned, answer to one tensor.
//
// The criterion counts the planes a model leaves unexplained (twinned below its
// threshold, untwinned at or above it) at the thresholds that leave the fewest. With e
// the share of them among n planes, one tensor, or two acting on every grain, score
// 2 n (-e ln e - (1 - e) ln (1 - e)) + 8 k ln n: the deviance of planes each
// unexplained with chance e, and a penalty per tensor of five numbers (three angles, R,
// the threshold) and three more for the freedom of the separation, set on single-event
// samples (see two_tensors.cpp and docs/two-events.md). Two populations score the
// deviance of grains that belong to either tensor with even odds, plus the same penalty:
// choosing each grain's tensor is paid for. The lowest score decides how many tensors,
// and with two, the model.
//
// Units: shear stresses and thresholds on the reduced scale (s3 - s1 = 1); planes are
// numbered as in the data set, from 0; grains as TwinPlane::grain gives them. Every
// inversion is seeded from (settings.seed, its place in the work), so the result does
// not depend on the number of threads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/inversion.h"
#include "core/twin_data.h"
#include "core/twin_mixture_likelihood.h"

namespace tavrin::analyses {

// How many tensors the caller wants: one, two, or as many as the criterion finds.
enum class TensorsWanted { One, Two, Automatic };

// How the two events shared the rock, which decides what an untwinned plane says: the
// same two models as the likelihood's mixture.
//  SharedGrains: both stresses acted on every grain: a plane twinned when either stress
//    twinned it, and an untwinned plane stayed below the threshold of both.
//  Populations: two populations of grains, each twinned by its own stress: all the planes
//    of a grain, twinned and untwinned, answer to one tensor (a grain without twins, to
//    both).
using EventsModel = core::MixtureModel;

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
  int tensors = 1;          // 1 or 2
  EventsModel model = EventsModel::SharedGrains;  // the model of the better pair
  int planes = 0;           // n
  // Planes left unexplained at the best thresholds (-1: that model separated no pair).
  int unexplained_one = 0;
  int unexplained_shared = -1;
  int unexplained_populations = -1;
  // Penalised scores, lower is better (infinite: no pair).
  double score_one = 0.0;
  double score_shared = 0.0;
  double score_populations = 0.0;
  std::string statement;    // one sentence for the user
};

struct TensorsResult {
  // One or two tensors; with two, the first is the one that explains more twinned planes.
  std::vector<TensorFit> tensors;
  EventsModel model = EventsModel::SharedGrains;  // with two tensors, how they shared the rock
  std::vector<int> unexplained;          // twinned planes below the threshold of every tensor
  std::optional<CountVerdict> verdict;   // when two tensors or the criterion were asked for
  core::InversionResult single;          // the one-tensor inversion of the whole set, as a classic run finds it
  // With two tensors, for every plane the tensor (0 or 1) that alone was inverted on it;
  // -1 for the planes both were (the untwinned planes when both events acted on every grain).
  std::vector<int> assigned;
  // With Two or Automatic: the best pair of each model that separated one (the chosen
  // model's first), and the pair of every start of either model that separated one, in
  // start order; each tensor in the report's form.
  std::vector<std::array<core::Solution, 2>> pairs;
  std::vector<std::array<core::Solution, 2>> start_pairs;
};

// Inverts data for count tensors (with Automatic, two when the criterion says so, else
// one; with Two, one only when no pair could be separated, which the verdict says). With
// one tensor the answer is core::invert(data, settings). With two, both models
// are tried and the one of lower score kept, unless model names one. settings.ipct applies
// to each tensor's own twinned planes; settings.jobs is not used; jobs 0 or less: every
// core. Throws core::InvalidInput when settings are wrong.
TensorsResult separate_tensors(const core::TwinDataSet& data, const core::InversionSettings& settings,
                               TensorsWanted count, int jobs = 0, std::optional<EventsModel> model = std::nullopt);

// Planes that a model leaves unexplained at its best thresholds: twinned planes below
// every threshold and untwinned planes at or above one. shear[k] holds tensor k's shear
// stress on every plane; one or two tensors.
int fewest_unexplained(const core::TwinDataSet& data, const std::vector<std::vector<float>>& shear);

// The penalised score of one tensor (tensors 1), or of two acting on every grain
// (tensors 2), that leave unexplained planes of n.
double count_score(int unexplained, int n, int tensors);

// One grain under two populations: the planes each tensor leaves unexplained in it, and
// its planes.
struct GrainCounts {
  std::array<int, 2> unexplained{};
  int planes = 0;
};
// The penalised score of two populations of grains over n planes.
double populations_score(const std::vector<GrainCounts>& grains, int n);

}  // namespace tavrin::analyses
