/*
 * Resamples the data through fit_replicates, separates two tensors again in each replicate with
 * the estimate's model, and pairs them with the estimate's two tensors by their principal axes;
 * each tensor's spread is then summarized from its own side of every pair.
 */
#include "analyses/two_tensor_bootstrap.h"

#include <vector>

namespace tavrin::analyses {

std::array<BootstrapResult, 2> bootstrap_two_tensors(const core::TwinDataSet& data,
                                                     const core::InversionSettings& settings,
                                                     const TensorsResult& estimate, const BootstrapSettings& b) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  check_replicate_count(b.replicates);
  if (estimate.tensors.size() != 2) throw core::InvalidInput("A bootstrap of two tensors needs two tensors, found one");
  const core::PrincipalAxes first = core::principal_axes(estimate.tensors[0].solution.tensor);
  const core::PrincipalAxes second = core::principal_axes(estimate.tensors[1].solution.tensor);

  using Pair = std::array<ReplicateFit, 2>;
  const std::vector<Pair> found = fit_replicates<Pair>(data, b, [&](const core::TwinDataSet& sample, int r) {
    core::InversionSettings s = settings;
    s.seed = replicate_search_seed(b.seed, r);
    // Each replicate's separation runs on one job, here and in the call below, with a search seed
    // from the replicate's own index.
    s.jobs = 1;
    const TensorsResult t = separate_tensors(sample, s, TensorsWanted::Two, 1, estimate.model);
    // A replicate that yields fewer than two tensors returns a default pair, counted as failed for
    // both tensors.
    if (t.tensors.size() != 2) return Pair{};
    return paired_fits(first, second, t.tensors[0].solution, t.tensors[1].solution);
  });
  return {summarize_replicates(one_of_pairs(found, 0), estimate.tensors[0].solution.tensor),
          summarize_replicates(one_of_pairs(found, 1), estimate.tensors[1].solution.tensor)};
}

}  // namespace tavrin::analyses
