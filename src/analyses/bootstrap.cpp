#include "analyses/bootstrap.h"

#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "analyses/axial_statistics.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

// The second stream of an item's base seed: grains are drawn from one stream, the
// search is seeded from another, so the two do not share numbers.
constexpr std::int64_t kSearchSeedOffset = 0x5EED;

bool finite(const core::StressParameters& t) {
  for (float v : t.x)
    if (!std::isfinite(v)) return false;
  return true;
}

Interval interval(const std::vector<double>& values, double level) {
  return Interval{quantile(values, 0.5 - 0.5 * level), quantile(values, 0.5 + 0.5 * level)};
}

}  // namespace

core::TwinDataSet resample_grains(const core::TwinDataSet& data, std::int64_t base, std::int64_t index) {
  // The planes of every grain, grains in the order they first appear.
  std::map<std::int32_t, std::size_t> slot;
  std::vector<std::vector<int>> grains;
  for (int i = 0; i < data.size(); ++i) {
    const auto [it, added] = slot.try_emplace(data.grain(i), grains.size());
    if (added) grains.emplace_back();
    grains[it->second].push_back(i);
  }
  core::TwinDataSet out;
  DrawStream draw(base, index);
  const auto count = static_cast<std::uint32_t>(grains.size());
  for (std::uint32_t g = 0; g < count; ++g) {
    for (int i : grains[draw.below(count)]) {
      core::TwinPlane p = data.plane(i);
      p.grain = static_cast<std::int32_t>(g + 1);
      out.add(p);
    }
  }
  return out;
}

BootstrapResult bootstrap(const core::TwinDataSet& data, const core::InversionSettings& settings,
                          const core::StressParameters& estimate, const BootstrapSettings& b) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  if (b.replicates < 1) {
    throw core::InvalidInput("Number of bootstrap replicates must be at least 1, found '" +
                             std::to_string(b.replicates) + "'");
  }
  std::vector<ReplicateFit> found(static_cast<std::size_t>(b.replicates));
  core::begin_units(core::Work::Bootstrap, b.replicates);
  core::parallel_for(b.replicates, resolve_jobs(b.jobs), [&](int r, int) {
    const core::UnitOfWork unit;
    ReplicateFit& out = found[static_cast<std::size_t>(r)];
    try {
      const core::TwinDataSet sample = resample_grains(data, b.seed, r);
      // A replicate without a twinned plane has no threshold to find.
      if (sample.twinned_count() == 0) return;
      core::InversionSettings s = settings;
      s.seed = derived_seed(b.seed + kSearchSeedOffset, r);
      s.jobs = 1;
      const core::InversionResult result = core::invert(sample, s);
      const core::Solution& best = result.optimized;
      if (!finite(best.tensor) || !std::isfinite(best.threshold)) return;
      out.axes = core::principal_axes(best.tensor);
      out.ratio = best.tensor.ratio();
      out.threshold = best.threshold;
      out.misfit = best.misfit;
      out.ok = true;
    } catch (const std::exception&) {
      out.ok = false;
    }
  });

  return summarize_replicates(found, estimate);
}

BootstrapResult summarize_replicates(const std::vector<ReplicateFit>& found, const core::StressParameters& estimate) {
  BootstrapResult result;
  result.replicates = static_cast<int>(found.size());
  const core::PrincipalAxes centre = core::principal_axes(estimate);
  std::array<std::vector<double>, 3> angles;
  std::vector<double> ratios, thresholds;
  for (int r = 0; r < result.replicates; ++r) {
    const ReplicateFit& rep = found[static_cast<std::size_t>(r)];
    if (!rep.ok) {
      ++result.failed;
      result.failed_replicates.push_back(r);
      continue;
    }
    result.replicate_index.push_back(r);
    result.replicate_axes.push_back(rep.axes);
    result.replicate_ratio.push_back(rep.ratio);
    result.replicate_threshold.push_back(rep.threshold);
    result.replicate_misfit.push_back(rep.misfit);
    for (int k = 0; k < 3; ++k) angles[k].push_back(axial_angle_deg(centre[k], rep.axes[k]));
    ratios.push_back(rep.ratio);
    thresholds.push_back(rep.threshold);
  }
  for (int k = 0; k < 3; ++k) {
    result.cones[k] = Cone{quantile(angles[k], 0.68), quantile(angles[k], 0.95)};
  }
  result.ratio68 = interval(ratios, 0.68);
  result.ratio95 = interval(ratios, 0.95);
  result.threshold68 = interval(thresholds, 0.68);
  result.threshold95 = interval(thresholds, 0.95);
  return result;
}

}  // namespace tavrin::analyses
