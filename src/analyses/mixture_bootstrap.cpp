/*
 * Bootstraps both tensors of a two-event mixture. Each grain replicate refits the estimate's model
 * from the estimate's pair, the refit's tensors are matched to the estimate's by their axes, and
 * each slot is summarized about its own estimate tensor.
 */
#include "analyses/mixture_bootstrap.h"

#include <vector>

namespace tavrin::analyses {

std::array<BootstrapResult, 2> bootstrap_mixture(const core::TwinDataSet& data, const MixtureFit& estimate,
                                                 const BootstrapSettings& b) {
  check_replicate_count(b.replicates);
  const core::PrincipalAxes first = core::principal_axes(estimate.solutions[0].tensor);
  const core::PrincipalAxes second = core::principal_axes(estimate.solutions[1].tensor);
  using Pair = std::array<ReplicateFit, 2>;
  const std::vector<Pair> found = fit_replicates<Pair>(data, b, [&](const core::TwinDataSet& sample, int) {
    // jobs is 1 because the replicates already run in parallel.
    const MixtureFit m = fit_mixture(sample, estimate.model, {estimate.solutions}, 1);
    return paired_fits(first, second, m.solutions[0], m.solutions[1]);
  });
  return {summarize_replicates(one_of_pairs(found, 0), estimate.solutions[0].tensor),
          summarize_replicates(one_of_pairs(found, 1), estimate.solutions[1].tensor)};
}

}  // namespace tavrin::analyses
