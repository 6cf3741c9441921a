/*
 * Turns bootstrap replicates into cones and intervals. Failed replicates are counted and skipped,
 * and the rest give axial angles to the centre and values of R and tau_c, whose quantiles make the
 * summary. For two tensors, a replicate's pair is first matched to the two estimates, then split
 * into one list per tensor.
 */
#include "analyses/replicate_summary.h"

#include <cmath>
#include <utility>

#include "analyses/axial_statistics.h"

namespace tavrin::analyses {

namespace {

// Sigma 2 is left out, so only the first and third axes decide the pairing.
double paired_angles(const core::PrincipalAxes& x, const core::PrincipalAxes& y) {
  return axial_angle_deg(x[0], y[0]) + axial_angle_deg(x[2], y[2]);
}

}  // namespace

ReplicateFit replicate_fit(const core::Solution& s) {
  ReplicateFit out;
  // A non-finite tensor component or threshold leaves ok false, so the replicate counts as failed.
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

BootstrapResult summarize_replicates(const std::vector<ReplicateFit>& found, const core::PrincipalAxes& centre,
                                     const IntervalFractions& fractions) {
  BootstrapResult result;
  result.replicates = static_cast<int>(found.size());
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
    result.replicate_ratio.push_back(static_cast<float>(rep.ratio));
    result.replicate_threshold.push_back(static_cast<float>(rep.threshold));
    result.replicate_misfit.push_back(rep.misfit);
    for (int k = 0; k < 3; ++k) angles[k].push_back(axial_angle_deg(centre[k], rep.axes[k]));
    ratios.push_back(rep.ratio);
    thresholds.push_back(rep.threshold);
  }
  for (int k = 0; k < 3; ++k) {
    // Cones are one-sided quantiles, because angles start at 0, unlike the two-sided intervals
    // below.
    result.cones[k] = Cone{quantile(angles[k], 0.68), quantile(angles[k], 0.95)};
  }
  // The copy is kept so that cones can be widened later while the grain replicates' own cones stay
  // readable.
  result.grain_cones = result.cones;
  result.ratio68 = Interval{quantile(ratios, fractions.low68), quantile(ratios, fractions.high68)};
  result.ratio95 = Interval{quantile(ratios, fractions.low95), quantile(ratios, fractions.high95)};
  result.threshold68 = Interval{quantile(thresholds, fractions.low68), quantile(thresholds, fractions.high68)};
  result.threshold95 = Interval{quantile(thresholds, fractions.low95), quantile(thresholds, fractions.high95)};
  return result;
}

BootstrapResult summarize_replicates(const std::vector<ReplicateFit>& found, const core::StressParameters& estimate) {
  return summarize_replicates(found, core::principal_axes(estimate));
}

bool swapped_pairing(const core::PrincipalAxes& first, const core::PrincipalAxes& second, const core::PrincipalAxes& a,
                     const core::PrincipalAxes& b) {
  // Example: the pairing as found sums first–a 10 plus second–b 12, giving 22. Swapped sums
  // first–b 70 plus second–a 80, giving 150. So the pairing is not swapped.
  return paired_angles(first, b) + paired_angles(second, a) < paired_angles(first, a) + paired_angles(second, b);
}

std::array<ReplicateFit, 2> paired_fits(const core::PrincipalAxes& first, const core::PrincipalAxes& second,
                                        const core::Solution& a, const core::Solution& b) {
  std::array<ReplicateFit, 2> out{replicate_fit(a), replicate_fit(b)};
  // A pair is all or nothing: if either tensor failed, both slots come back default and not ok.
  if (!out[0].ok || !out[1].ok) return {};
  if (swapped_pairing(first, second, out[0].axes, out[1].axes)) std::swap(out[0], out[1]);
  return out;
}

std::vector<ReplicateFit> one_of_pairs(const std::vector<std::array<ReplicateFit, 2>>& pairs, int which) {
  std::vector<ReplicateFit> out;
  out.reserve(pairs.size());
  for (const auto& p : pairs) out.push_back(p[static_cast<std::size_t>(which)]);
  return out;
}

}  // namespace tavrin::analyses
