// The bootstrap of a two-tensor separation: each replicate (replicates.h) separates two
// tensors again, with the model the whole data chose. The two tensors of a replicate are
// then paired with the two results (replicate_summary.h: the pairing of the smaller sum
// of the axial angles between paired sigma 1 axes and paired sigma 3 axes). A replicate
// that separates no pair counts as failed for both tensors.
//
// Units as in bootstrap.h. Replicate i draws its grains from (seed, i) and seeds its
// searches from a second stream, so the result does not depend on the threads.
#pragma once

#include <array>

#include "analyses/bootstrap.h"
#include "analyses/two_tensors.h"

namespace tavrin::analyses {

// The spread of each of the two tensors of `estimate` (two tensors; its model is kept).
// settings.seed is replaced per replicate; jobs in bootstrap. Throws core::InvalidInput
// when settings are wrong, replicates < 1 or estimate does not hold two tensors.
std::array<BootstrapResult, 2> bootstrap_two_tensors(const core::TwinDataSet& data,
                                                     const core::InversionSettings& settings,
                                                     const TensorsResult& estimate, const BootstrapSettings& bootstrap);

}  // namespace tavrin::analyses
