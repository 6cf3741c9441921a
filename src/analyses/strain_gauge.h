// The twinned-calcite strain gauge: the deviatoric strain tensor whose shears best fit, by
// least squares, the shears the lamellae measured on every plane of the sample.
//
// Frame x east, y north, z up; strains as fractions, lengthening positive and shortening
// negative. A plane's measured engineering shear across its grain is s * sum(t) / W: s the
// shear of calcite e-twinning (kEtwinShear), sum(t) its lamellae's summed thickness and W
// the grain's width across the plane; an untwinned plane measures 0. A strain E shears the
// plane, along its glide direction g (the sense in which it twins) and across its pole n,
// by 2 n.E.g: a shortening along the plane's compression axis (n - g)/sqrt 2 shears it
// positively (docs/gauges.md).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/double_vectors.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

// The shear of calcite e-twinning, from the lattice (a = 4.990 A, c = 17.061 A in the
// hexagonal cell whose e plane is {01-18}): K1 = e and K2 = {01-14} lie in one zone with c,
// their poles at atan(2 c / (sqrt 3 a) / 8) = 26.27 deg and atan(2 c / (sqrt 3 a) / 4) =
// 44.62 deg from c on either side, so 2 phi = 70.89 deg between K1 and K2 and
// s = 2 cot(2 phi) = 0.6929 (etwin_shear()). Rounded to three decimals.
inline constexpr double kEtwinShear = 0.693;

// s = 2 cot(2 phi) from the lattice constants a and c (angstroms), as above.
double etwin_shear(double a, double c);

// Twin sets below which the fit is refused, and below which it is warned about.
inline constexpr int kFewestTwinSets = 5;
inline constexpr int kEnoughTwinSets = 25;

struct StrainGauge {
  int planes = 0;     // planes with a grain width, twinned or not: the fit's equations
  int twin_sets = 0;  // of them twinned, each a set of lamellae on one plane of one grain
  std::array<double, 3> strains{};  // principal strains, increasing (the greatest shortening first)
  std::array<core::Vec3d, 3> axes{};  // their axes, each on its lower end
  int negative_expected = 0;        // twin sets whose fitted shear is below 0
  double residual = 0;              // root mean square of fitted minus measured shear
  std::optional<std::string> warning;  // fewer than kEnoughTwinSets twin sets
};

// Throws core::InvalidInput naming why there is no fit: fewer than kFewestTwinSets
// twin sets, or planes that do not fix the five numbers of the tensor.
StrainGauge strain_gauge(const core::TwinDataSet& data, double shear = kEtwinShear);

}  // namespace tavrin::analyses
