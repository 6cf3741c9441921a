// Two deformation events by the likelihood: a mixture of two components of the
// likelihood inversion (core/twin_mixture_likelihood.h), each with its own tensor,
// threshold and spread, and one rate of misclassified planes. Both ways the events may
// have shared the rock are fitted: both events on every grain (a plane twinned when
// either twinned it) and two populations of grains (each grain answers to one event,
// the first with a fitted share of the grains).
//
// How it is found: a quasi-Newton climb of all the numbers (per tensor a small turn of
// its axes, R, tau_c and log w; the logit of 2 eps; with populations the logit of the
// share), under both models, from: the best pair of each model of the successive
// separation (two_tensors.h) and the one-tensor likelihood fit beside a tensor inverted
// on the twinned planes it leaves below its threshold, which climb to the end; and the
// pair of every start of the separation (pairs within a few degrees of an earlier one
// dropped), which climb a few steps, the highest four then to the end. Each model keeps
// the fit of highest posterior (the prior on w of likelihood_fit.h, on each tensor).
//
// How many tensors: the Bayesian information criterion, -2 ln L + k ln n with n the
// planes and k the free numbers: 7 for one tensor (three angles, R, tau_c, w, eps), 13
// for two on every grain, 14 for two populations. The lowest decides one or two, and
// with two the model.
//
// Units: thresholds and spreads on the reduced scale (s3 - s1 = 1). Every fit runs on its own and every search is seeded from
// settings.seed, so the answer does not depend on the number of threads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analyses/likelihood_fit.h"
#include "analyses/two_tensors.h"
#include "core/inversion.h"
#include "core/twin_data.h"
#include "core/twin_mixture_likelihood.h"

namespace tavrin::analyses {

struct MixtureFit {
  core::MixtureModel model = core::MixtureModel::SharedGrains;
  core::MixtureParameters parameters;  // each tensor's R within 0 .. 1
  double log_likelihood = 0.0;
  int numbers = 0;    // free numbers the criterion counts
  double score = 0.0;  // -2 ln L + numbers ln n
  // Each tensor in the core's form, with tau_c its fitted threshold and the misfit and
  // rank under it over every plane (as LikelihoodFitResult::solution). The first twins more of
  // the twinned planes (shear stress at or above its threshold).
  std::array<core::Solution, 2> solutions;
  int start = 0;  // the start that won, from 0
};

// The criterion's score: -2 log_likelihood + numbers ln n.
double information_score(double log_likelihood, int numbers, int n);

// Fits model from every pair of starts (each tensor's axes, R and threshold) and keeps
// the one of highest posterior: every start climbs a few steps, then the first leading
// starts and the four highest of the others climb to the end. jobs: threads (0 or less:
// every core). Throws core::InvalidInput when data hold no plane, starts is empty, or no
// fit gives a number.
MixtureFit fit_mixture(const core::TwinDataSet& data, core::MixtureModel model,
                       const std::vector<std::array<core::Solution, 2>>& starts, int jobs,
                       std::size_t leading = 0);

struct LikelihoodTensors {
  LikelihoodFitResult single;   // the one-tensor likelihood fit
  double score_single = 0.0;
  std::optional<MixtureFit> shared, populations;  // absent when the count asked is One
  int tensors = 1;        // the criterion's answer (with One: 1)
  core::MixtureModel model = core::MixtureModel::SharedGrains;  // the model of lower score
  // Planes left unexplained at the fitted thresholds by the one tensor and by the better
  // pair: twinned below every threshold, untwinned at or above one (with populations,
  // under the tensor of its grain that leaves fewer unexplained); -1 without a pair.
  int unexplained_one = 0;
  int unexplained_two = -1;
  std::string statement;  // one sentence for the user (empty with One)
  TensorsResult separation;  // the separation whose pairs started the mixture
};

// The likelihood for count tensors: the one-tensor fit (from own and the starts of
// likelihood_starts), and with Two or Automatic the separation, then both mixtures and
// the criterion. With Two, the pair of lower score is the answer whatever the criterion
// says. Throws core::InvalidInput when settings are wrong or data hold no plane.
LikelihoodTensors likelihood_tensors(const core::TwinDataSet& data, const core::InversionSettings& settings,
                                     TensorsWanted count, int jobs);

// The better mixture of r (the model of lower score); r must hold both (it does whenever
// r.shared does).
const MixtureFit& better_mixture(const LikelihoodTensors& r);

}  // namespace tavrin::analyses
