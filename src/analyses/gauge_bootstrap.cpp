/*
 * Runs the shared grain bootstrap for the strain gauge and for the dynamic analysis. Each
 * replicate sample's gauge is computed again from scratch. Its double-precision axes are narrowed
 * to single-precision principal axes. The replicates are then summarized against the full sample's
 * narrowed axes.
 */
#include "analyses/gauge_bootstrap.h"

#include <cmath>

namespace tavrin::analyses {

namespace {

// Narrows three double vectors to floats and keeps their order, so a gauge's axes take the form
// that summarize_replicates compares.
core::PrincipalAxes single(const std::array<core::Vec3d, 3>& axes) {
  core::PrincipalAxes out{};
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t c = 0; c < 3; ++c) out[k][c] = static_cast<float>(axes[k][c]);
  }
  return out;
}

}  // namespace

BootstrapResult strain_gauge_bootstrap(const core::TwinDataSet& data, const BootstrapSettings& settings,
                                       const StrainGauge& estimate) {
  const std::vector<ReplicateFit> found =
      fit_replicates<ReplicateFit>(data, settings, [](const core::TwinDataSet& sample, int) {
        const StrainGauge g = strain_gauge(sample);
        ReplicateFit fit;
        fit.axes = single(g.axes);
        // A replicate is marked ok only once its gauge has been found.
        fit.ok = true;
        return fit;
      });
  return summarize_replicates(found, single(estimate.axes));
}

BootstrapResult dynamic_analysis_bootstrap(const core::TwinDataSet& data, const BootstrapSettings& settings,
                                           const DynamicAnalysis& estimate) {
  const std::vector<ReplicateFit> found =
      fit_replicates<ReplicateFit>(data, settings, [](const core::TwinDataSet& sample, int) {
        const DynamicAnalysis d = dynamic_analysis(sample);
        ReplicateFit fit;
        fit.axes = single(d.axes);
        // Only the dynamic analysis carries a shape ratio into its replicates; the strain gauge
        // sets none.
        fit.ratio = d.ratio;
        fit.ok = true;
        return fit;
      });
  return summarize_replicates(found, single(estimate.axes));
}

}  // namespace tavrin::analyses
