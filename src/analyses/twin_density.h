// Differential stress from the density of twins: twins counted along traverses across the
// grains, N_L in twins per millimetre, and the calibration of Rybacki et al. (2013) on
// Carrara marble, sigma1 - sigma3 = (19.5 +- 9.8) sqrt(N_L) MPa, applied to the sample's
// median density. Each grain's density is its twins over its traverses' summed length.
#pragma once

#include <vector>

#include "core/twin_data.h"

namespace tavrin::analyses {

inline constexpr double kDensityStressFactor = 19.5;  // MPa per sqrt(twins per mm)
inline constexpr double kDensityStressBand = 9.8;     // its stated uncertainty, same units

struct TwinDensity {
  std::vector<double> grain_densities;  // N_L of each grain with a traverse, twins per mm, in grain order
  double median = 0;                    // of grain_densities
  double quartile_low = 0, quartile_high = 0;  // their 25% and 75% quantiles
  double stress_mpa = 0;                // 19.5 sqrt(median)
  double band_low_mpa = 0, band_high_mpa = 0;  // (19.5 -+ 9.8) sqrt(median)
};

// The stress of a density N_L (twins per mm), and its band.
double density_stress_mpa(double density, double factor = kDensityStressFactor);

// Throws core::InvalidInput when no grain has a traverse.
TwinDensity twin_density(const core::TwinDataSet& data);

}  // namespace tavrin::analyses
