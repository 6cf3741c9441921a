// The likelihood inversion: the tensor, the threshold tau_c, its spread w and the rate
// eps of planes that disagree with any tensor of the family, found together by maximum
// likelihood (see core/twin_likelihood.h for the model). No ipct is asked for: a
// misclassified plane costs the likelihood a factor eps wherever it lies, instead of
// dragging the threshold to it.
//
// How it is found: classic searches at a few ipct values give starting tensors (the
// run's own solution first); from each, the threshold that contradicts the fewest
// planes and their share start tau_c and eps, and a quasi-Newton descent with the
// likelihood's exact gradient moves all seven numbers (a small turn of the axes, R,
// tau_c, log w and the logit of 2 eps). A weak prior keeps w from collapsing (see
// likelihood_fit.cpp). The start of highest posterior wins (the first of equal ones).
//
// How sure: a bootstrap of the fit over grains, its cones widened where a bootstrap of
// the fitted model spreads further (likelihood_bootstrap, model_bootstrap.h). A Laplace
// approximation (likelihood_spread) is kept for the study that showed its cones too
// narrow: the log-likelihood is a sum of steep steps, and its curvature at the maximum
// says little about how far the maximum moves from sample to sample.
//
// Units: angles in degrees; R, tau_c and w on the reduced scale (s3 - s1 = 1). Every
// start runs on its own; results do not depend on the number of threads.
#pragma once

#include <array>
#include <vector>

#include "analyses/replicate_summary.h"
#include "analyses/replicates.h"
#include "core/inversion.h"
#include "core/twin_data.h"
#include "core/twin_likelihood.h"

namespace tavrin::analyses {

// How the likelihood's answer could vary, from the covariance of its parameters: the
// inverse curvature of the log-posterior H^-1, or with the grains as clusters
// H^-1 B H^-1, B the outer products of the grains' gradients (the three planes of a grain
// share its measurement error). Cones are the 68% and 95% quantiles of the angle of a
// normal turn about each axis.
struct LikelihoodSpread {
  bool known = false;            // false when the curvature could not be inverted
  std::array<Cone, 3> cones{};   // sigma 1, 2, 3
  Interval ratio68, ratio95;
  Interval threshold68, threshold95;
  // The covariance of the turn (radians, geographic frame), R, tau_c, log w and the
  // logit of 2 eps; rows and columns of parameters held fixed (R at a bound, eps at 0)
  // are zero.
  std::array<std::array<double, 7>, 7> covariance{};
};

struct LikelihoodFitResult {
  core::LikelihoodParameters parameters;  // R within 0 .. 1
  double log_likelihood = 0.0;
  // The tensor in the core's terms, its threshold tau_c (single precision), and the
  // misfit and rank under that threshold: the summed excess of the untwinned planes
  // above tau_c, and the number of planes at or above it.
  core::Solution solution;
  int start = 0;                          // the start that won, from 0
  std::vector<double> start_log_likelihoods;
  std::vector<core::LikelihoodParameters> start_maxima;  // where each start's fit ended, in start order
  std::vector<core::Solution> starts;     // the tensors the fit started from, in order
  int evaluations = 0;                    // of the likelihood, over every start
};

// The tensors the fit starts from: first, own (the run's solution); then classic
// inversions at ipct 100 and 75 with an eighth of the run's trials (at least 200),
// seeded from (settings.seed, k). jobs: threads (0 or less: every core).
std::vector<core::Solution> likelihood_starts(const core::TwinDataSet& data, const core::InversionSettings& settings,
                                              const core::Solution& own, int jobs);

// Fits from every start; throws core::InvalidInput when data hold no plane, starts is
// empty, or no start's fit gives a number.
LikelihoodFitResult fit_likelihood(const core::TwinDataSet& data, const std::vector<core::Solution>& starts, int jobs);

// The spread of the parameters about p (a maximum of the likelihood). clustered: with
// the grains' gradients (else the inverse curvature alone).
LikelihoodSpread likelihood_spread(const core::TwinLikelihood& likelihood, const core::LikelihoodParameters& p,
                                   bool clustered);

// The starts a replicate is refitted from: the estimate, then the other maxima the fit's
// starts ended at whose sigma 1 or sigma 3 lies apart from the estimate's and from each
// other's (by half a degree).
std::vector<core::LikelihoodParameters> refit_starts(const core::LikelihoodParameters& estimate,
                                                    const std::vector<core::LikelihoodParameters>& other_maxima);

// The likelihood of sample refitted from every start, the best kept, as a replicate's
// answer (axes pointing down, no misfit).
ReplicateFit refit_likelihood(const core::TwinDataSet& sample, const std::vector<core::LikelihoodParameters>& starts);

// The likelihood of sample fitted as fit_likelihood fits it, from each of the starting
// tensors (the threshold and share of the fewest contradicted planes first), the start
// of highest posterior kept, as a replicate's answer (axes pointing down, no misfit).
ReplicateFit refit_from_tensors(const core::TwinDataSet& sample, const std::vector<core::Solution>& starts);

// The likelihood refitted on replicates of the data (replicates.h), each from the
// estimate and from the other maxima the fit's starts ended at (refit_starts), the best
// kept: a new sample may move the maximum from one basin to another, which a fit from the
// estimate alone would not follow. The grain replicates' cones are the quantiles of the
// axial angles from the estimate's axes to theirs (grain_cones). A third as many
// replicates of the model bootstrap (model_bootstrap.h, at least one) are fitted as the
// estimate was, from the fit's
// own starting tensors (refit_from_tensors), so that they may end where the estimator
// would, away from the estimate's basin; the cones given are per axis and level the wider
// of the two (cone_method WiderOfGrainAndModel). Intervals are the grain replicates'
// central quantiles of R and tau_c at the rounded fractions (replicate_summary.h);
// replicates hold no misfit. Replicate i draws from (settings.seed, i); the same at any
// number of threads. Throws core::InvalidInput for fewer than one replicate.
BootstrapResult likelihood_bootstrap(const core::TwinDataSet& data, const LikelihoodFitResult& fit,
                                     const BootstrapSettings& settings);

// The same about estimate when the fit's starting tensors are not at hand: the model's
// replicates are refitted as the grain replicates are.
BootstrapResult likelihood_bootstrap(const core::TwinDataSet& data, const core::LikelihoodParameters& estimate,
                                     const BootstrapSettings& settings,
                                     const std::vector<core::LikelihoodParameters>& other_maxima = {});

// Minus the logarithm of the prior on the threshold's spread w, at log w: (w0 / w)^2, a
// soft wall below w0 = 0.008 (about a degree of orientation error) and nothing above it.
double spread_prior(double log_spread);

// The angle at fraction level (0 .. 1) of |x| for x a normal pair of covariance
// [[c00, c01], [c01, c11]] (radians in, radians out).
double normal_pair_radius(double c00, double c01, double c11, double level);

}  // namespace tavrin::analyses
