/*
 * Sums each grain's traverse twins and lengths over its planes, a map giving each grain id a slot
 * in first-appearance order, then takes the median and quartiles of the per-grain densities and
 * turns the median into a stress and its band.
 */
#include "analyses/twin_density.h"

#include <cmath>
#include <map>

#include "analyses/axial_statistics.h"

namespace tavrin::analyses {

double density_stress_mpa(double density, double factor) { return factor * std::sqrt(density); }

TwinDensity twin_density(const core::TwinDataSet& data) {
  // Per grain, in the order grains first appear: twins counted and millimetres walked.
  std::map<std::int32_t, std::size_t> slot;
  std::vector<std::array<double, 2>> grains;
  for (int i = 0; i < data.size(); ++i) {
    const core::GaugeMeasures& m = data.measures(i);
    // Planes without a positive traverse length, or whose count is not at least 0, are left out; a
    // grain with every plane left out gets no density.
    if (!(m.traverse_mm > 0) || !(m.traverse_twins >= 0)) continue;
    const auto [it, added] = slot.try_emplace(data.grain(i), grains.size());
    if (added) grains.push_back({0.0, 0.0});
    grains[it->second][0] += m.traverse_twins;
    grains[it->second][1] += m.traverse_mm;
  }
  if (grains.empty()) throw core::InvalidInput("The twin density needs a grain with a traverse");
  TwinDensity out;
  for (const auto& g : grains) out.grain_densities.push_back(g[0] / g[1]);
  out.median = quantile(out.grain_densities, 0.5);
  out.quartile_low = quantile(out.grain_densities, 0.25);
  out.quartile_high = quantile(out.grain_densities, 0.75);
  out.stress_mpa = density_stress_mpa(out.median);
  out.band_low_mpa = density_stress_mpa(out.median, kDensityStressFactor - kDensityStressBand);
  out.band_high_mpa = density_stress_mpa(out.median, kDensityStressFactor + kDensityStressBand);
  return out;
}

}  // namespace tavrin::analyses
