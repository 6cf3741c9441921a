#include "analyses/mixture_bootstrap.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "analyses/jobs.h"
#include "analyses/two_tensor_bootstrap.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

ReplicateFit fit_of(const core::Solution& s) {
  ReplicateFit out;
  for (float v : s.tensor.x) {
    if (!std::isfinite(v)) return out;
  }
  if (!std::isfinite(s.threshold)) return out;
  out.axes = core::principal_axes(s.tensor);
  out.ratio = s.tensor.ratio();
  out.threshold = s.threshold;
  out.misfit = s.misfit;
  out.ok = true;
  return out;
}

}  // namespace

std::array<BootstrapResult, 2> bootstrap_mixture(const core::TwinDataSet& data, const MixtureFit& estimate,
                                                 const BootstrapSettings& b) {
  if (b.replicates < 1) {
    throw core::InvalidInput("Number of bootstrap replicates must be at least 1, found '" +
                             std::to_string(b.replicates) + "'");
  }
  const core::PrincipalAxes first = core::principal_axes(estimate.solutions[0].tensor);
  const core::PrincipalAxes second = core::principal_axes(estimate.solutions[1].tensor);
  std::array<std::vector<ReplicateFit>, 2> found;
  for (auto& f : found) f.resize(static_cast<std::size_t>(b.replicates));
  core::begin_units(core::Work::Bootstrap, b.replicates);
  core::parallel_for(b.replicates, resolve_jobs(b.jobs), [&](int r, int) {
    const core::UnitOfWork unit;
    try {
      const core::TwinDataSet sample = resample_grains(data, b.seed, r);
      if (sample.twinned_count() == 0) return;
      const MixtureFit m = fit_mixture(sample, estimate.model, {estimate.solutions}, 1);
      ReplicateFit a = fit_of(m.solutions[0]);
      ReplicateFit c = fit_of(m.solutions[1]);
      if (!a.ok || !c.ok) return;
      if (swapped_pairing(first, second, a.axes, c.axes)) std::swap(a, c);
      found[0][static_cast<std::size_t>(r)] = a;
      found[1][static_cast<std::size_t>(r)] = c;
    } catch (const std::exception&) {
      // The replicate stays failed for both tensors.
    }
  });
  return {summarize_replicates(found[0], estimate.solutions[0].tensor),
          summarize_replicates(found[1], estimate.solutions[1].tensor)};
}

}  // namespace tavrin::analyses
