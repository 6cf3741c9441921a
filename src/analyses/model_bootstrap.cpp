/*
 * Builds the model bootstrap. Each grain replicate has its twin states redrawn from the fitted
 * likelihood before the caller refits it, and the refits' cones can then be merged with the grain
 * bootstrap's by taking the wider per axis and level. Grain draws and state draws use separate
 * seed offsets, keyed by replicate.
 */
#include "analyses/model_bootstrap.h"

#include <cmath>

#include "analyses/seeding.h"

namespace tavrin::analyses {

namespace {

// Distinct offsets put grain draws and state draws on separate streams of the same seed.
constexpr std::int64_t kGrainStreamOffset = 0x30DE1;
constexpr std::int64_t kStateStreamOffset = 0x57A7E;

// A NaN cone gives way to the other, and two NaNs stay NaN.
double wider(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

}  // namespace

core::TwinDataSet draw_twin_states(const core::TwinDataSet& data, const core::LikelihoodParameters& p,
                                   std::int64_t base, std::int64_t index) {
  const core::TwinLikelihood likelihood(data);
  DrawStream draw(base, index);
  core::TwinDataSet out;
  for (int i = 0; i < data.size(); ++i) {
    core::TwinPlane plane = data.plane(i);
    // One draw per plane, in order: with probability 0.3, a draw of 0.2 twins the plane and a draw
    // of 0.5 leaves it untwinned.
    plane.twinned = draw.uniform() < core::twin_probability(likelihood.shear_stress(p, i), p);
    out.add(plane);
  }
  return out;
}

std::array<Cone, 3> wider_cones(const std::array<Cone, 3>& grains, const std::array<Cone, 3>& model) {
  std::array<Cone, 3> out{};
  for (int k = 0; k < 3; ++k) {
    out[k].half_angle68_deg = wider(grains[k].half_angle68_deg, model[k].half_angle68_deg);
    out[k].half_angle95_deg = wider(grains[k].half_angle95_deg, model[k].half_angle95_deg);
  }
  return out;
}

std::array<Cone, 3> model_bootstrap_cones(const core::TwinDataSet& data, const core::LikelihoodParameters& estimate,
                                          const core::PrincipalAxes& centre, const BootstrapSettings& settings,
                                          const Refit& refit) {
  BootstrapSettings grains = settings;
  grains.seed = settings.seed + kGrainStreamOffset;
  const std::vector<ReplicateFit> found =
      fit_replicates<ReplicateFit>(data, grains, [&](const core::TwinDataSet& sample, int r) {
        return refit(draw_twin_states(sample, estimate, settings.seed + kStateStreamOffset, r));
      });
  return summarize_replicates(found, centre).cones;
}

}  // namespace tavrin::analyses
