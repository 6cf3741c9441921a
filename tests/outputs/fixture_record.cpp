/*
 * Builds the synthetic result records the output tests draw: twin planes, reduced stress tensors
 * fitted to them, bootstrap cones, gauges, an ipct scan and a second tensor. Every random draw
 * comes from a seeded Stream, so each fixture function returns the same record on every call.
 * make_base draws the planes, sets twin states from a true tensor and fills the record from an
 * offset tensor; the public fixture functions add blocks to it and all end by calling
 * api::derive_blocks, so the derived blocks see every other block. fit is the shared engine: it
 * ranks planes by shear stress and walks the ranking to find the threshold and misfit.
 */
#include "fixture_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "api/gauges_record.h"
#include "api/record_builder.h"

namespace tavrin::outputs::testing {
namespace {

using Vector = std::array<double, 3>;
constexpr double kDegree = std::numbers::pi / 180;

// A fixed stream of uniform numbers in [0, 1): a 64-bit linear congruential generator, so
// that the fixture does not depend on the standard library's distributions.
class Stream {
 public:
  // The seed is the whole state, so two Streams with the same seed give the same sequence.
  explicit Stream(std::uint64_t seed) : state_(seed) {}
  double uniform() {
    // Unsigned arithmetic wraps modulo 2^64, which serves as the generator's modulus.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits times 2^-53 give a double in [0, 1) with every value exactly representable;
    // the low bits, the weakest of such a generator, are dropped.
    return static_cast<double>(state_ >> 11) * 0x1.0p-53;
  }
  double normal() {  // Box-Muller
    // uniform() lies in [0, 1), so u lies in (0, 1] and log(u) stays finite. Each normal consumes
    // two uniforms, so any added or removed draw shifts every later value.
    const double u = 1 - uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * uniform());
  }

 private:
  std::uint64_t state_;
};

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vector cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vector scaled(const Vector& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vector sum(const Vector& a, const Vector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
// A zero vector has no direction and gives NaN components here.
Vector unit(const Vector& a) { return scaled(a, 1 / std::sqrt(dot(a, a))); }

// Components are east, north and up, so a positive plunge points down: azimuth 90, plunge 0 gives
// (1, 0, 0); plunge 90 gives (0, 0, -1).
Vector vector_of(double azimuth, double plunge) {
  return {std::sin(azimuth * kDegree) * std::cos(plunge * kDegree), std::cos(azimuth * kDegree) * std::cos(plunge * kDegree),
          -std::sin(plunge * kDegree)};
}

// Lines are axial, so an upward vector is flipped into the lower hemisphere first. For (0, 0, -1)
// the azimuth is atan2(0, 0) = 0 and the plunge 90; the min keeps asin's argument at most 1 when
// rounding pushes it past.
Direction direction_of(Vector v) {
  if (v[2] > 0) v = scaled(v, -1);
  double azimuth = std::atan2(v[0], v[1]) / kDegree;
  if (azimuth < 0) azimuth += 360;
  return {azimuth, std::asin(std::min(1.0, -v[2])) / kDegree};
}

// Rodrigues: v turned by `angle` degrees about the unit axis k.
Vector rotated(const Vector& v, const Vector& k, double angle) {
  const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
  // k must be of unit length, since the formula's terms assume it.
  return sum(sum(scaled(v, c), scaled(cross(k, v), s)), scaled(k, dot(k, v) * (1 - c)));
}

// A reduced tensor: its three axes and R (principal values (R-2)/3, (1-2R)/3, (R+1)/3).
struct Tensor {
  std::array<Vector, 3> axes;
  double ratio;
};

// sigma 1 is kept as given; the hint loses its sigma-1 component to become sigma 3, so it must not
// be parallel to sigma 1. sigma 2 = s3 × s1 makes the triple right-handed, because s1 × (s3 × s1)
// = s3.
Tensor tensor_of(double az1, double pl1, double az3_hint, double pl3_hint, double ratio) {
  const Vector s1 = vector_of(az1, pl1);
  const Vector hint = vector_of(az3_hint, pl3_hint);
  const Vector s3 = unit(sum(hint, scaled(s1, -dot(hint, s1))));
  return {{s1, cross(s3, s1), s3}, ratio};
}

// One rotation turns all three axes, so they stay orthonormal; the ratio is replaced, not carried
// over.
Tensor turned(const Tensor& t, const Vector& axis, double angle, double ratio) {
  return {{rotated(t.axes[0], axis, angle), rotated(t.axes[1], axis, angle), rotated(t.axes[2], axis, angle)}, ratio};
}

struct Plane {
  // grain counts from 1 within its group; repeat, 0 to 2, tells a grain's three planes apart.
  int grain, group, repeat;
  Vector pole, glide;
};

// n . S . g for the reduced tensor.
double component(const Tensor& t, const Vector& n, const Vector& g) {
  // With R = 0.35 these are -0.55, 0.1 and 0.45; for any R they sum to zero.
  const double value[3] = {(t.ratio - 2) / 3, (1 - 2 * t.ratio) / 3, (t.ratio + 1) / 3};
  double total = 0;
  // S expanded in its eigenvectors: the sum of each value times (axis·n)(axis·g).
  for (int j = 0; j < 3; ++j) total += value[j] * dot(t.axes[j], n) * dot(t.axes[j], g);
  return total;
}

// `grains` grains in two rotation groups; three e-twin planes per grain, their poles 26
// degrees from the c axis and 120 degrees apart about it, gliding toward the c axis.
std::vector<Plane> make_planes(Stream& random, int grains) {
  std::vector<Plane> planes;
  for (int k = 0; k < grains; ++k) {
    // Uniform height and uniform phi spread the c axis evenly over the upper hemisphere. Each
    // grain takes three uniforms in this order, so make_base(167) shares its first 20 grains with
    // make_base(20).
    const double z = random.uniform();
    const double phi = 2 * std::numbers::pi * random.uniform();
    const Vector c = {std::sqrt(1 - z * z) * std::cos(phi), std::sqrt(1 - z * z) * std::sin(phi), z};
    // The reference leaves the vertical when c is steep: with |c_z| ≥ 0.9 and reference (1, 0, 0)
    // the cross product's length stays at least 0.9.
    const Vector u = unit(cross(c, std::abs(c[2]) < 0.9 ? Vector{0, 0, 1} : Vector{1, 0, 0}));
    const Vector w = cross(c, u);
    const double start = 2 * std::numbers::pi * random.uniform();
    for (int r = 0; r < 3; ++r) {
      const double a = start + r * 2 * std::numbers::pi / 3;
      const Vector n = sum(scaled(c, std::cos(26 * kDegree)),
                           scaled(sum(scaled(u, std::cos(a)), scaled(w, std::sin(a))), std::sin(26 * kDegree)));
      // The part of c normal to the pole lies in the plane and points toward c; it is never zero
      // because the pole is 26 degrees from c.
      const Vector g = unit(sum(c, scaled(n, -dot(c, n))));
      // The first 12 grains are grains 1-12 of group 0; later ones restart at 1 in group 1 (grains
      // 1-8 with 20 grains).
      planes.push_back({k < 12 ? k + 1 : k - 11, k < 12 ? 0 : 1, r, n, g});
    }
  }
  return planes;
}

// The fit of a tensor to the twin states, as the inversion reports it: shear and normal
// stresses (the twinning sense positive: compression along the c axis twins), ranks, the
// threshold where the walk meets the required number of twinned planes, and the misfit.
struct Fit {
  Solution solution;
  std::vector<PlaneStress> stress;
};

// `counted` picks the twinned planes the walk counts (all of them when null).
Fit fit(const Tensor& t, const std::vector<Plane>& planes, const std::vector<bool>& twinned, int required,
        const std::vector<bool>* counted = nullptr) {
  const std::size_t n = planes.size();
  Fit f;
  f.stress.resize(n);
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    f.stress[i].shear_stress = static_cast<float>(-component(t, planes[i].pole, planes[i].glide));
    f.stress[i].normal_stress = static_cast<float>(component(t, planes[i].pole, planes[i].pole));
    order[i] = i;
  }
  // Descending shear; stable_sort keeps equal stresses in plane order, so ranks are reproducible.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return f.stress[a].shear_stress > f.stress[b].shear_stress; });
  // If fewer planes are counted than required, the walk never stops: threshold stays 0 and rank n.
  float threshold = 0;
  int rank = static_cast<int>(n);
  int met = 0;
  bool stopped = false;
  for (std::size_t k = 0; k < n; ++k) {
    f.stress[order[k]].rank = static_cast<int>(k) + 1;
    // Every plane gets its rank, but only counted planes advance met. With 24 twinned and 21
    // required, the 21st twinned plane from the top sets threshold and rank.
    if (!stopped && (counted ? (*counted)[order[k]] : twinned[order[k]]) && ++met >= required) {
      stopped = true;
      threshold = f.stress[order[k]].shear_stress;
      rank = static_cast<int>(k) + 1;
    }
  }
  float misfit = 0;
  for (std::size_t i = 0; i < n; ++i) {
    PlaneStress& p = f.stress[i];
    // Judged against twinned even when counted narrows the walk; a twinned plane exactly at the
    // threshold is explained.
    p.explained = twinned[i] ? p.shear_stress >= threshold : p.shear_stress < threshold;
    // Planes ranked above the threshold plane have shear at least the threshold by the descending
    // order, so each misfit term is zero or more.
    if (!twinned[i] && p.rank < rank) misfit += p.shear_stress - threshold;
  }
  Solution& s = f.solution;
  s.sigma1 = direction_of(t.axes[0]);
  s.sigma2 = direction_of(t.axes[1]);
  s.sigma3 = direction_of(t.axes[2]);
  s.ratio = static_cast<float>(t.ratio);
  s.misfit = misfit;
  s.threshold = threshold;
  s.threshold_rank = rank;
  return f;
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  // k = ceil(fraction × size) - 1: with 100 values and fraction 0.5, k = 49, the 50th smallest.
  // values comes by value, so sorting leaves the caller's vector as it was.
  const std::size_t k = static_cast<std::size_t>(std::ceil(fraction * values.size())) - 1;
  return values[std::min(k, values.size() - 1)];
}

struct Base {
  Result record;
  Tensor truth;
  std::vector<Plane> planes;
  std::vector<bool> twinned;
  int required;
};

Base make_base(int grains = 20) {
  Stream random(20240611);
  Base b;
  b.truth = tensor_of(125, 12, 30, 20, 0.35);
  b.planes = make_planes(random, grains);
  const std::size_t n = b.planes.size();

  // Twin states from the true tensor: the 24 planes of highest shear stress twinned (two in
  // five of them with more grains), then the 5th plane marked untwinned and the 27th
  // twinned, as a measurement slip would do.
  std::vector<bool> all_twinned(n, true);
  // Only the ranks under the true tensor are used; all-twinned with required 1 makes the walk stop
  // at once.
  const Fit truth_fit = fit(b.truth, b.planes, all_twinned, 1);
  b.twinned.assign(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const int rank = truth_fit.stress[i].rank;
    // With 60 planes, n * 2 / 5 = 24: ranks 1-24 but 5, plus 27, make 24 twinned. With 501 planes
    // the cut is 200 and rank 27 already lies inside it, so 199 are twinned.
    b.twinned[i] = (rank <= static_cast<int>(n) * 2 / 5 && rank != 5) || rank == 27;
  }
  const int twinned_count = static_cast<int>(std::count(b.twinned.begin(), b.twinned.end(), true));
  // Integer division: 24 * 90 / 100 = 21; for 199 twinned, 179.
  b.required = twinned_count * 90 / 100;

  Result& r = b.record;
  r.program = "tavrin";
  r.version = "1.4";
  r.title = "OOLITIC LIMESTONE, SAMPLE J17, 20 GRAINS (TEST FIXTURE)";
  r.inputs = {{"parameters", "samples/j17/PARAMETERS", "6b1f0c4e1f0d3b3a9e7c2d1f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e8f7a6b"},
              {"data", "samples/j17/DATA", "0e3c5a7b9d1f2e4a6c8b0d2f4e6a8c0b1d3f5e7a9c2b4d6f8e0a1c3b5d7f9e2a"}};
  r.settings = {1, 5000, 90, 7, 300, {}};

  // The optimizer lands a little off the truth, the search a little further.
  const Fit optimized = fit(turned(b.truth, unit({0.3, -0.5, 0.8}), 3.0, 0.38), b.planes, b.twinned, b.required);
  const Fit search = fit(turned(b.truth, unit({-0.6, 0.2, 0.7}), 7.0, 0.44), b.planes, b.twinned, b.required);
  r.optimized = optimized.solution;
  // The last parameter is the fit's own ratio, so the two stay equal.
  r.optimized.parameters = {2.1816616f, 1.3613568f, 0.43633231f, r.optimized.ratio};
  r.search = search.solution;
  r.search.parameters = {2.2689280f, 1.2915436f, 0.52359878f, r.search.ratio};

  for (std::size_t i = 0; i < n; ++i) {
    const Plane& p = b.planes[i];
    PlaneRow row;
    row.grain = p.grain;
    row.group = p.group;
    // Grain 3 of group 1, repeat 2 gives 3 + 100 + 600 = 703; group 0 holds grains 1-12 only, so
    // identifiers are distinct in both plane counts.
    row.identifier = p.grain + 100 * p.group + 300 * p.repeat;
    row.twinned = b.twinned[i];
    row.pole = direction_of(p.pole);
    // Rows carry the optimized tensor's stresses, ranks and explained flags;
    // fixture_with_everything reads the flags to pick the planes left to the second tensor.
    row.stress = optimized.stress[i];
    r.planes.push_back(row);
  }
  return b;
}

Uncertainty make_uncertainty(const Base& b) {
  // A stream of its own, so the replicates do not change with the number of grains drawn.
  Stream random(7);
  Uncertainty u;
  u.replicates = 100;
  u.failed = 0;
  u.seed = 7;
  // The same turn as the optimized fit, so the cones centre on r.optimized.
  const Tensor estimate = turned(b.truth, unit({0.3, -0.5, 0.8}), 3.0, 0.38);
  std::array<std::vector<double>, 3> angles;
  std::vector<double> ratios, thresholds;
  for (int k = 0; k < u.replicates; ++k) {
    const Vector axis = unit({random.normal(), random.normal(), random.normal()});
    // sigma 1 spreads less than sigma 2 and 3, as it usually does: turn mostly about sigma 1.
    const Vector tilted = unit(sum(scaled(estimate.axes[0], 2.5), axis));
    const double angle = 6 * random.normal();
    const Tensor replicate = turned(estimate, tilted, angle, std::clamp(0.38 + 0.06 * random.normal(), 0.0, 1.0));
    for (int j = 0; j < 3; ++j) {
      u.replicate_axes[j].push_back(direction_of(replicate.axes[j]));
      // The absolute value treats axes as lines; the min keeps acos's argument at most 1.
      angles[j].push_back(std::acos(std::min(1.0, std::abs(dot(replicate.axes[j], estimate.axes[j])))) / kDegree);
    }
    ratios.push_back(replicate.ratio);
    // Each replicate's threshold is refitted to the base's twin states and required count.
    thresholds.push_back(fit(replicate, b.planes, b.twinned, b.required).solution.threshold);
  }
  for (int j = 0; j < 3; ++j) u.cones[j] = {percentile(angles[j], 0.68), percentile(angles[j], 0.95)};
  u.ratio_68 = {percentile(ratios, 0.16), percentile(ratios, 0.84)};
  u.ratio_95 = {percentile(ratios, 0.025), percentile(ratios, 0.975)};
  u.threshold_68 = {percentile(thresholds, 0.16), percentile(thresholds, 0.84)};
  u.threshold_95 = {percentile(thresholds, 0.025), percentile(thresholds, 0.975)};
  return u;
}

// The record with the blocks the builder derives from the rest: counts, warnings and the
// differential stress.
Result completed(Result r) {
  api::derive_blocks(r);
  return r;
}

}  // namespace

Result fixture_record() { return completed(make_base().record); }

Result fixture_with_many_planes() {
  Result r = make_base(167).record;
  r.title = "OOLITIC LIMESTONE, 167 GRAINS (TEST FIXTURE)";
  return completed(r);
}

Result fixture_with_gauges() {
  Base b = make_base();
  // The uncertainty goes in first, so this record has cones as well as gauges.
  b.record.uncertainty = make_uncertainty(b);
  Result& r = b.record;
  DynamicAnalysis d;
  // Each twinned plane's axes scattered about the tensor's sigma 1 and sigma 3.
  Stream stream(29);
  for (const PlaneRow& p : r.planes) {
    if (!p.twinned) continue;
    ++d.twinned_planes;
    // One spread turns the compression azimuth one way and the tension azimuth the other.
    const double spread = 25 * stream.normal();
    d.compression_axes.push_back({std::fmod(r.optimized.sigma1.azimuth + spread + 360, 360),
                                  std::clamp(r.optimized.sigma1.plunge + 10 * stream.normal(), 0.0, 90.0)});
    d.tension_axes.push_back({std::fmod(r.optimized.sigma3.azimuth - spread + 360, 360),
                              std::clamp(r.optimized.sigma3.plunge + 10 * stream.normal(), 0.0, 90.0)});
  }
  d.compression = {std::fmod(r.optimized.sigma1.azimuth + 8, 360), r.optimized.sigma1.plunge};
  d.intermediate = r.optimized.sigma2;
  d.tension = {std::fmod(r.optimized.sigma3.azimuth + 5, 360), r.optimized.sigma3.plunge};
  d.values = {-0.52, 0.11, 0.41};
  // (0.11 - 0.41) / (-0.52 - 0.41) = 0.30 / 0.93, about 0.32.
  d.ratio = (0.11 - 0.41) / (-0.52 - 0.41);
  d.within_45 = d.twinned_planes - 3;
  d.within_45_share = static_cast<double>(d.within_45) / d.twinned_planes;
  d.cones = std::array<Cones, 3>{Cones{7.5, 13.0}, Cones{15.0, 31.0}, Cones{9.0, 16.5}};
  Gauges g;
  g.dynamic_analysis = d;
  StrainGauge s;
  s.planes = static_cast<int>(r.planes.size());
  s.twin_sets = d.twinned_planes;
  s.twin_shear = 0.693;
  s.strains_percent = {-2.4, 0.9, 1.5};
  s.shortening = d.compression;
  s.intermediate = d.intermediate;
  s.lengthening = d.tension;
  s.negative_expected = 11;
  // 11 / 24 is about 0.458, the 46% the statement quotes.
  s.negative_expected_share = 11.0 / d.twinned_planes;
  s.statement = "46% of the twin sets are negative expected values, more than 40%: the twins point to more than one "
                "deformation (Groshong 2021)";
  s.residual = 0.0125;
  s.warning = "Only 24 twin sets: about 25 are needed for a reasonable strain tensor (Groshong 2021)";
  g.strain_gauge = s;
  TwinDensity density;
  density.grain_densities = {60, 85, 100, 120, 150};
  density.median = 100;
  density.quartile_low = 85;
  density.quartile_high = 120;
  density.stress_mpa = 195;
  density.band_low_mpa = 97;
  density.band_high_mpa = 293;
  g.twin_density = density;
  // Built last, from the three gauges already set in g.
  g.side_by_side = api::gauge_rows(g);
  r.gauges = g;
  return completed(r);
}

Result fixture_with_bootstrap() {
  Base b = make_base();
  b.record.uncertainty = make_uncertainty(b);
  b.record.crss_mpa = 10;
  return completed(b.record);
}

Result fixture_with_everything() {
  Base b = make_base();
  Result& r = b.record;
  r.uncertainty = make_uncertainty(b);
  r.crss_mpa = 10;

  IpctScan scan;
  for (int ipct : {70, 80, 90, 100}) {
    const int twinned_count = static_cast<int>(std::count(b.twinned.begin(), b.twinned.end(), true));
    // off is 4, 2, 0 and 2 for ipct 70, 80, 90 and 100: the tensor turns 2 + off degrees and its
    // cones widen by off, so rows drift away from the one at 90.
    const double off = std::abs(ipct - 90) / 5.0;
    const Fit f = fit(turned(b.truth, unit({0.2, 0.4, 0.9}), 2 + off, 0.38 + 0.01 * off), b.planes, b.twinned,
                      twinned_count * ipct / 100);
    IpctScanRow row{ipct, f.solution, std::array<Cones, 3>{Cones{4 + off, 8 + off}, Cones{9 + off, 16 + off},
                                                            Cones{8 + off, 14 + off}}};
    for (std::size_t i = 0; i < f.stress.size(); ++i) {
      if (f.stress[i].explained) continue;
      // Counts the planes this row's tensor leaves unexplained, split by twin state.
      ++(b.twinned[i] ? row.twinned_below : row.untwinned_above);
    }
    row.agrees_with_neighbour = ipct != 70;
    scan.rows.push_back(row);
  }
  scan.recommended = 90;
  scan.restarts = 5;
  scan.is_result = true;
  r.settings.ipct_chosen = 90;
  scan.criterion = "the lowest ipct whose tensor stays within the 95% cones of the next higher one";
  r.ipct_scan = scan;

  // The second tensor, fitted as a successive separation would: to the twinned planes the
  // first leaves below its threshold, every untwinned plane constraining it. A coarse grid
  // stands for the inversion.
  std::vector<bool> left(r.planes.size());
  // The twinned planes the first tensor's rows mark unexplained.
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = b.twinned[i] && !r.planes[i].stress.explained;
  const int left_count = static_cast<int>(std::count(left.begin(), left.end(), true));
  Fit second;
  bool first = true;
  for (int azimuth = 0; azimuth < 360; azimuth += 30) {
    for (int plunge : {10, 40, 70}) {
      for (int turn : {90, 180}) {
        // 12 azimuths × 3 plunges × 2 turns make 72 candidates at R 0.5. The walk counts only left
        // planes and needs all of them, so the threshold falls at the lowest-ranked left plane.
        const Fit f = fit(tensor_of(azimuth, plunge, azimuth + turn, 90 - plunge, 0.5), b.planes, b.twinned, left_count, &left);
        // first lets the first candidate stand whatever a default Fit holds; strict < keeps the
        // earliest of equal misfits.
        if (first || f.solution.misfit < second.solution.misfit) second = f;
        first = false;
      }
    }
  }
  r.second_tensor = second.solution;
  r.second_tensor->parameters = {0.34906585f, 0.34906585f, 1.5707964f, r.second_tensor->ratio};
  for (std::size_t i = 0; i < r.planes.size(); ++i) r.planes[i].second = second.stress[i];
  // Same seed and base, so this equals r.uncertainty until sigma 1's cone becomes 18/34, which the
  // legend shows as 18°/34°.
  r.second_uncertainty = make_uncertainty(b);
  r.second_uncertainty->cones[0] = Cones{18, 34};
  r.second_uncertainty->replicate_axes = {};  // the fixture's replicates are drawn about the first tensor
  return completed(r);
}

}  // namespace tavrin::outputs::testing

namespace tavrin::outputs::testing {

Result fixture_with_likelihood() {
  Result r = fixture_record();
  LikelihoodFit f;
  f.log_likelihood = -61.25;
  // Copied before the optimized fields change below, so classic keeps the plain fixture's
  // solution.
  f.classic = r.optimized;
  r.method = "likelihood";
  r.likelihood = f;
  r.optimized.misclassified_fraction = 0.138;
  r.optimized.threshold_spread = 0.0117;
  r.optimized.threshold = 0.087f;
  r.crss_mpa = 10;
  // Run again so the derived blocks reflect the likelihood fields set after fixture_record
  // completed.
  api::derive_blocks(r);
  return r;
}

}  // namespace tavrin::outputs::testing
