#include "analyses/two_tensor_bootstrap.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

// The search's stream of a replicate, apart from the stream its grains are drawn from
// (the same offset as the one-tensor bootstrap).
constexpr std::int64_t kSearchSeedOffset = 0x5EED;

double paired_angles(const core::PrincipalAxes& x, const core::PrincipalAxes& y) {
  return axial_angle_deg(x[0], y[0]) + axial_angle_deg(x[2], y[2]);
}

ReplicateFit fit_of(const TensorFit& t) {
  ReplicateFit out;
  const core::Solution& s = t.solution;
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

bool swapped_pairing(const core::PrincipalAxes& first, const core::PrincipalAxes& second, const core::PrincipalAxes& a,
                     const core::PrincipalAxes& b) {
  return paired_angles(first, b) + paired_angles(second, a) < paired_angles(first, a) + paired_angles(second, b);
}

std::array<BootstrapResult, 2> bootstrap_two_tensors(const core::TwinDataSet& data,
                                                     const core::InversionSettings& settings,
                                                     const TensorsResult& estimate, const BootstrapSettings& b) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  if (b.replicates < 1) {
    throw core::InvalidInput("Number of bootstrap replicates must be at least 1, found '" +
                             std::to_string(b.replicates) + "'");
  }
  if (estimate.tensors.size() != 2) throw core::InvalidInput("A bootstrap of two tensors needs two tensors, found one");
  const core::PrincipalAxes first = core::principal_axes(estimate.tensors[0].solution.tensor);
  const core::PrincipalAxes second = core::principal_axes(estimate.tensors[1].solution.tensor);

  std::array<std::vector<ReplicateFit>, 2> found;
  for (auto& f : found) f.resize(static_cast<std::size_t>(b.replicates));
  core::begin_units(core::Work::Bootstrap, b.replicates);
  core::parallel_for(b.replicates, resolve_jobs(b.jobs), [&](int r, int) {
    const core::UnitOfWork unit;
    try {
      const core::TwinDataSet sample = resample_grains(data, b.seed, r);
      if (sample.twinned_count() == 0) return;
      core::InversionSettings s = settings;
      s.seed = derived_seed(b.seed + kSearchSeedOffset, r);
      s.jobs = 1;
      const TensorsResult t = separate_tensors(sample, s, TensorCount::Two, 1, estimate.model);
      if (t.tensors.size() != 2) return;
      ReplicateFit a = fit_of(t.tensors[0]);
      ReplicateFit c = fit_of(t.tensors[1]);
      if (!a.ok || !c.ok) return;
      if (swapped_pairing(first, second, a.axes, c.axes)) std::swap(a, c);
      found[0][static_cast<std::size_t>(r)] = a;
      found[1][static_cast<std::size_t>(r)] = c;
    } catch (const std::exception&) {
      // The replicate stays failed for both tensors.
    }
  });
  return {summarize_replicates(found[0], estimate.tensors[0].solution.tensor),
          summarize_replicates(found[1], estimate.tensors[1].solution.tensor)};
}

}  // namespace tavrin::analyses
