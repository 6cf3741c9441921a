// The bootstrap of the likelihood mixture of two events: each replicate (replicates.h)
// fits the same mixture model again, from the estimate's pair. Its two tensors are
// paired with the two results as the separation's bootstrap pairs them
// (replicate_summary.h: the pairing of the smaller summed sigma 1 and sigma 3 angles).
// A replicate without a twinned plane, or whose fit gives no number, counts as failed
// for both tensors.
//
// Units as in bootstrap.h. Replicate i draws its grains from (seed, i); the fit draws
// nothing, so the result does not depend on the threads.
#pragma once

#include <array>

#include "analyses/bootstrap.h"
#include "analyses/likelihood_mixture.h"

namespace tavrin::analyses {

// The spread of each tensor of estimate. Throws core::InvalidInput when replicates < 1.
std::array<BootstrapResult, 2> bootstrap_mixture(const core::TwinDataSet& data, const MixtureFit& estimate,
                                                 const BootstrapSettings& bootstrap);

}  // namespace tavrin::analyses
