// The likelihood's cones, made to hold what they say. The bootstrap over grains alone
// redraws the sample's own planes: every replicate carries the same misclassified planes
// and the same measurement errors, so its refits stay close to the estimate and its cones
// come out too narrow where the twin states are noisy (a quarter of the planes
// misclassified: 68% cones held the true sigma 3 in under half the samples).
//
// A model bootstrap redraws what the likelihood says is random. Replicate i draws the
// grains again with replacement (as replicates.h does, from its own stream) and then
// every plane's twin state anew from the fitted model, twinned with probability
// eps + (1 - 2 eps) Phi((tau - tau_c) / w) under the estimate's tensor, so that each
// replicate has its own misclassified planes and its own states near the threshold. It is
// refitted from the same starts as the grain replicates. The spread of these refits about
// the estimate is what a new sample of the same rock would give if the fitted model were
// the truth; where it is wider than the grain bootstrap's, the grain replicates
// underestimate, and the cone of each axis and level is the wider of the two. Nothing is
// fitted on a study: on clean, well-constrained data the two agree and the cones hardly
// move; with misclassified planes the model's replicates spread further and the cones
// widen by as much as that sample needs.
//
// Units: half-angles in degrees; axes are lines. Replicate i draws its grains from
// (seed + 0x30DE1, i) and its states from (seed + 0x57A7E, i): the same at any number of
// threads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "analyses/replicate_summary.h"
#include "analyses/replicates.h"
#include "core/twin_data.h"
#include "core/twin_likelihood.h"

namespace tavrin::analyses {

// data with each plane's twin state drawn from p's probabilities by stream (base, index).
core::TwinDataSet draw_twin_states(const core::TwinDataSet& data, const core::LikelihoodParameters& p,
                                   std::int64_t base, std::int64_t index);

// Per axis and level, the wider of two cones (a cone that is not a number gives way to
// the other).
std::array<Cone, 3> wider_cones(const std::array<Cone, 3>& grains, const std::array<Cone, 3>& model);

// How a replicate sample is refitted: its answer, not ok when the fit failed.
using Refit = std::function<ReplicateFit(const core::TwinDataSet& sample)>;

// The cones about centre of settings.replicates model replicates of data under estimate,
// each refitted by refit, in parallel on settings.jobs threads. Throws
// core::InvalidInput when settings.replicates < 1.
std::array<Cone, 3> model_bootstrap_cones(const core::TwinDataSet& data, const core::LikelihoodParameters& estimate,
                                          const core::PrincipalAxes& centre, const BootstrapSettings& settings,
                                          const Refit& refit);

}  // namespace tavrin::analyses
