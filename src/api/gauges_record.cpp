/*
 * Turns the answers of the dynamic analysis, the strain gauge and the twin density into the
 * result's record types. Each axis vector becomes an azimuth and plunge on the lower end of its
 * line, and the bootstrap cones are copied when a spread is given. gauge_rows lays out one row per
 * gauge, giving a reason for each gauge that is missing. compare_gauges reads the result's
 * optimized tensor, uncertainty and differential stress, so it belongs after those are filled. It
 * puts the inversion row first and measures each gauge's axes against sigma 1 and sigma 3.
 */
#include "api/gauges_record.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"

namespace tavrin::api {

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

Cones cones(const analyses::Cone& c) { return Cones{c.half_angle68_deg, c.half_angle95_deg}; }

// Degrees between two lines, 0 to 90.
double angle_between(const Direction& a, const Direction& b) {
  const core::Vec3d u = core::line_from_azimuth_plunge(a.azimuth, a.plunge);
  const core::Vec3d v = core::line_from_azimuth_plunge(b.azimuth, b.plunge);
  // Taking the absolute dot product measures lines rather than vectors, so the angle stays between
  // 0 and 90. The clamp at 1 keeps rounding from pushing acos outside its domain.
  const double c = std::min(std::fabs(core::dot(u, v)), 1.0);
  return core::elementary::acos(c) * kDegPerRad;
}

}  // namespace

Direction line_direction(const core::Vec3d& v) {
  // A vector pointing up (positive z) is flipped so the lower end is reported, and the plunge is
  // then asin(-z). For example (0, 0.6, 0.8) becomes (0, -0.6, -0.8), giving a plunge of 53.13 and
  // an azimuth of 180.
  core::Vec3d d = v[2] > 0 ? core::scaled(v, -1.0) : v;
  Direction out;
  out.plunge = core::elementary::asin(std::clamp(-d[2], -1.0, 1.0)) * kDegPerRad;
  // A vertical line has no horizontal part, so its azimuth is left unset here.
  if (!(d[0] == 0 && d[1] == 0)) {
    double azimuth = core::elementary::atan2(d[0], d[1]) * kDegPerRad;
    // atan2 returns values from -180 to 180. A negative value is moved up by 360, and a tiny
    // negative that rounds to exactly 360 folds back to 0, so the azimuth always ends in the range
    // 0 up to but not including 360.
    if (azimuth < 0) azimuth += 360.0;
    if (azimuth >= 360.0) azimuth -= 360.0;
    out.azimuth = azimuth;
  }
  return out;
}

DynamicAnalysis dynamic_analysis_record(const analyses::DynamicAnalysis& d, const analyses::BootstrapResult* spread) {
  DynamicAnalysis out;
  out.twinned_planes = d.twinned_planes;
  out.compression = line_direction(d.axes[0]);
  out.intermediate = line_direction(d.axes[1]);
  out.tension = line_direction(d.axes[2]);
  out.values = d.values;
  out.ratio = d.ratio;
  out.within_45 = d.within_45;
  // With no twinned planes the share is 0 rather than a division by zero.
  out.within_45_share = d.twinned_planes > 0 ? static_cast<double>(d.within_45) / d.twinned_planes : 0.0;
  for (const analyses::TwinAxes& a : d.planes) {
    out.compression_axes.push_back(line_direction(a.compression));
    out.tension_axes.push_back(line_direction(a.tension));
  }
  // The cones are copied in axis order: compression, intermediate, tension.
  if (spread) out.cones = std::array<Cones, 3>{cones(spread->cones[0]), cones(spread->cones[1]), cones(spread->cones[2])};
  return out;
}

StrainGauge strain_gauge_record(const analyses::StrainGauge& g, double shear, const analyses::BootstrapResult* spread) {
  StrainGauge out;
  out.planes = g.planes;
  out.twin_sets = g.twin_sets;
  out.twin_shear = shear;
  // The strains are held as fractions and recorded in percent, so 0.012 becomes 1.2.
  for (int k = 0; k < 3; ++k) out.strains_percent[static_cast<std::size_t>(k)] = 100 * g.strains[static_cast<std::size_t>(k)];
  out.shortening = line_direction(g.axes[0]);
  out.intermediate = line_direction(g.axes[1]);
  out.lengthening = line_direction(g.axes[2]);
  out.negative_expected = g.negative_expected;
  out.negative_expected_share = g.twin_sets > 0 ? static_cast<double>(g.negative_expected) / g.twin_sets : 0.0;
  // For example, 9 negative sets out of 20 gives a share of 0.45, which is above the limit and is
  // stated as "45%".
  if (out.negative_expected_share > 0.4) {
    out.statement = std::to_string(std::lround(100 * out.negative_expected_share)) +
                    "% of the twin sets are negative expected values, more than 40%: the twins point to more "
                    "than one deformation (Groshong 2021)";
  }
  out.residual = g.residual;
  out.warning = g.warning;
  if (spread) out.cones = std::array<Cones, 3>{cones(spread->cones[0]), cones(spread->cones[1]), cones(spread->cones[2])};
  return out;
}

TwinDensity twin_density_record(const analyses::TwinDensity& d) {
  TwinDensity out;
  out.grain_densities = d.grain_densities;
  out.median = d.median;
  out.quartile_low = d.quartile_low;
  out.quartile_high = d.quartile_high;
  out.stress_mpa = d.stress_mpa;
  out.band_low_mpa = d.band_low_mpa;
  out.band_high_mpa = d.band_high_mpa;
  return out;
}

std::vector<GaugeRow> gauge_rows(const Gauges& gauges, const std::string& strain_reason,
                                 const std::string& density_reason) {
  std::vector<GaugeRow> rows;
  GaugeRow dynamic;
  dynamic.method = "dynamic analysis";
  if (const auto& d = gauges.dynamic_analysis) {
    dynamic.available = true;
    dynamic.shortening = d->compression;
    dynamic.lengthening = d->tension;
    // Only the first and third cones go into the row, matching its shortening (compression) and
    // lengthening (tension) axes.
    if (d->cones) dynamic.cones = std::array<Cones, 2>{(*d->cones)[0], (*d->cones)[2]};
  } else {
    dynamic.reason = "no twinned plane";
  }
  rows.push_back(dynamic);
  GaugeRow strain;
  strain.method = "strain gauge";
  if (const auto& g = gauges.strain_gauge) {
    strain.available = true;
    strain.shortening = g->shortening;
    strain.lengthening = g->lengthening;
    if (g->cones) strain.cones = std::array<Cones, 2>{(*g->cones)[0], (*g->cones)[2]};
  } else {
    strain.reason = strain_reason;
  }
  rows.push_back(strain);
  GaugeRow density;
  density.method = "twin density";
  // The density row holds no axes, so it never receives an angle.
  density.available = gauges.twin_density.has_value();
  if (!density.available) density.reason = density_reason;
  rows.push_back(density);
  return rows;
}

void compare_gauges(Result& result) {
  if (!result.gauges) return;
  std::vector<GaugeRow>& rows = result.gauges->side_by_side;
  // The inversion row is inserted only when none is already first, so a second call refreshes that
  // row instead of adding another.
  if (rows.empty() || rows.front().method != "inversion") {
    GaugeRow inversion;
    inversion.method = "inversion";
    inversion.available = true;
    rows.insert(rows.begin(), inversion);
  }
  GaugeRow& inversion = rows.front();
  inversion.shortening = result.optimized.sigma1;
  inversion.lengthening = result.optimized.sigma3;
  if (const auto& u = result.uncertainty) inversion.cones = std::array<Cones, 2>{u->cones[0], u->cones[2]};
  if (auto& density = result.gauges->twin_density) {
    // The value is cleared first, so a result whose threshold gave no stress carries no value from
    // an earlier call.
    density->crss_stress_mpa = std::nullopt;
    if (result.differential_stress && result.differential_stress->mpa) density->crss_stress_mpa = *result.differential_stress->mpa;
  }
  // The loop starts at 1 to skip the inversion's own row. A row missing an axis gets no angle for
  // that axis.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    GaugeRow& row = rows[i];
    if (row.shortening) row.shortening_angle = angle_between(*row.shortening, result.optimized.sigma1);
    if (row.lengthening) row.lengthening_angle = angle_between(*row.lengthening, result.optimized.sigma3);
  }
}

}  // namespace tavrin::api
