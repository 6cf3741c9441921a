// The result of an analysis as one plain value, holding every number of the JSON file:
// the one record that the summary, the JSON file, the figure page and the bindings render.
// Every number they show is computed into it where it is built; none at render time.
//
// Conventions of every field:
// - Frame x east, y north, z up. A direction is an azimuth in degrees clockwise from north,
//   [0, 360), and a plunge in degrees positive downward, [0, 90], always given on the lower
//   end of the line (a horizontal line on either end).
// - Reduced stress: the tensor's principal values are (R - 2)/3, (1 - 2R)/3 and (R + 1)/3
//   along sigma 1, 2 and 3, compression negative, trace zero and sigma 3 - sigma 1 = 1, so
//   sigma 1 - sigma 3 is 1 in magnitude. R = (sigma 2 - sigma 3) / (sigma 1 - sigma 3), in [0, 1].
// - Resolved shear stress: on the plane, along its glide direction, positive in the sense in
//   which calcite twins; within [-0.5, 0.5]. Normal stress: on the plane, compression negative.
// - The threshold tau_c is the resolved shear stress of the plane where the walk down the
//   sorted list met the required number of twinned planes; ranks count from 1 at the plane of
//   highest resolved shear stress.
// - float fields hold the single-precision values the inversion computed, unchanged.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// A line in space: azimuth and plunge in degrees (see the conventions above).
struct Direction {
  double azimuth = 0;
  double plunge = 0;
};

// An input file of the run and the sha256 of its bytes (64 lower-case hex digits).
struct ResultInput {
  std::string role;  // "parameters", "data" or "traces" (the twin traces seen on a map)
  std::string path;  // as given on the command line
  std::string sha256;
};

// Which planes the PARAMETERS file left out or kept.
struct Selection {
  enum class Kind { kNone, kRemoved, kKept };
  Kind kind = Kind::kNone;
  std::vector<int> identifiers;  // as listed, in the file's order
};

// The settings of the run, as used.
struct ResultSettings {
  int mode = 1;    // search mode, 1 to 5
  int ntrial = 0;  // candidate tensors tried by the random search
  int ipct = 100;  // percentage of the twinned planes required at or above the threshold
  int iseed = 0;   // seed of the random search
  int maxit = 0;   // step limit of the optimizer
  Selection selection;
  // With ipct_auto: the ipct the scan recommended, which the result was inverted at (ipct
  // above is then the PARAMETERS value, which the classic report keeps).
  std::optional<int> ipct_chosen = std::nullopt;
};

// One tensor with its fit to the data.
struct Solution {
  // The tensor as the inversion holds it: three z-x-z orientation angles in radians and R.
  // With them a run can be repeated exactly; they have no geological meaning of their own.
  std::array<float, 4> parameters{};
  Direction sigma1;
  Direction sigma2;
  Direction sigma3;
  float ratio = 0;       // R, in [0, 1]
  // Summed excess of the untwinned planes above the threshold, reduced units. It is 0
  // whenever no untwinned plane lies above the threshold, whatever the twinned planes
  // below it (up to 100 - ipct per cent of them): 0 is not a perfect fit.
  float misfit = 0;
  float threshold = 0;   // tau_c, reduced units; 0 when the walk never met enough twinned planes
  int threshold_rank = 0;  // rank of the threshold plane (the number of planes when the walk never stopped)
  // With the likelihood method: the share of planes whose twin state disagrees with any
  // tensor of this family (misclassified, or twinned by another event), and the spread w
  // of the threshold (reduced units: measurement error and grain-to-grain variation of the
  // critical stress). The threshold is then the fitted tau_c, the misfit the summed excess
  // of the untwinned planes above it, and the rank the number of planes at or above it.
  std::optional<double> misclassified_fraction = std::nullopt;
  std::optional<double> threshold_spread = std::nullopt;
};

// One plane under one tensor.
struct PlaneStress {
  float shear_stress = 0;   // resolved on the plane along its glide direction, reduced units
  float normal_stress = 0;  // reduced units, compression negative
  int rank = 0;             // 1 = highest resolved shear stress under this tensor
  bool explained = false;   // twinned at or above the threshold, or untwinned below it
};

// One twin plane of the data, in the order the inversion kept them.
struct PlaneRow {
  int identifier = 0;  // built identifier (record + 100 x group + 300 x repeat), positive
  int grain = 0;       // its grain, counted from 1 in the order of the c axes (DATA) or of (group, grain) (tables)
  int group = 0;       // rotation group, from 0
  bool twinned = false;
  Direction pole;           // pole of the plane, after the group's rotation
  PlaneStress stress;       // under the optimized tensor
  std::optional<PlaneStress> second;  // under the second tensor, when there is one
};

// A two-sided interval.
struct Interval {
  double low = 0;
  double high = 0;
};

// Half-angles in degrees of the cones about an estimated axis that hold 68% and 95% of the
// replicate axes (angles between lines, so in [0, 90]).
struct Cones {
  double half_angle_68 = 0;
  double half_angle_95 = 0;
};

// Spread of the answer over replicates of the data (grains resampled with replacement).
struct Uncertainty {
  int replicates = 0;  // replicates asked for
  int failed = 0;      // replicates whose inversion gave no tensor
  long long seed = 0;  // seed of the resampling
  // The axes of every successful replicate, per principal axis (sigma 1, 2, 3).
  std::array<std::vector<Direction>, 3> replicate_axes;
  std::array<Cones, 3> cones;  // sigma 1, 2, 3 about the optimized axes
  // What the cones are made of: "grain bootstrap" (the quantiles of the replicates' axial
  // angles from the optimized axes), or "grain and model bootstrap" (per axis and level
  // the wider of those and of replicates whose twin states were drawn anew from the
  // fitted likelihood: the likelihood method with one tensor).
  std::string cone_method = "grain bootstrap";
  Interval ratio_68;
  Interval ratio_95;
  Interval threshold_68;
  Interval threshold_95;
  // One sentence when the data constrain the tensor poorly (its sigma 1 or sigma 3 95% cone
  // wider than 30 deg, or its R 95% interval wider than 0.5), naming the tensor; else nothing.
  std::optional<std::string> warning;
};

// One inversion of a scan over ipct.
// The row's tau_c is solution.threshold; the counts are the planes its tensor and tau_c
// contradict, the figure the recommendation rests on.
struct IpctScanRow {
  int ipct = 100;
  Solution solution;
  std::optional<std::array<Cones, 3>> cones;  // with a bootstrap at this ipct
  int twinned_below = 0;    // twinned planes with resolved shear stress below tau_c
  int untwinned_above = 0;  // untwinned planes above tau_c
  bool agrees_with_neighbour = false;  // sigma 1 and sigma 3 within 10 deg of a neighbouring row's
  int contradicted() const { return twinned_below + untwinned_above; }
};

struct IpctScan {
  std::vector<IpctScanRow> rows;    // in increasing ipct
  std::optional<int> recommended;   // the ipct the criterion chose, when it chose one
  std::string criterion;            // one sentence saying how it chose
  int restarts = 1;                 // searches per row, the best kept
  bool is_result = false;           // ipct_auto: the recommended row is the result
};

// The likelihood inversion (method "likelihood"): the result's optimized solution is its
// tensor, and a bootstrap (the uncertainty block) resamples its fit; the classic run's own
// tensor is kept beside it.
struct LikelihoodFit {
  double log_likelihood = 0;  // natural logarithm, at the fitted tensor, threshold, spread and share
  Solution classic;           // the classic run's optimized tensor (the report's)
};

// Independent searches from seeds derived from the run's, the best kept: how many came
// close to the best misfit says how reproducible the answer is.
struct Restarts {
  int count = 0;          // searches made, the run's own seed first
  int close = 0;          // within 1% of the best misfit (an absolute floor of 0.0001 for a best of 0)
  int best_index = 0;     // which one gave the result, from 0 (0: the run's own seed)
  long long best_seed = 0;
  std::vector<float> misfits;  // the optimized misfit of each, in order
};

// How many deformation events the data need: one tensor, or two and how they shared the
// rock, with the counts and penalised scores the choice rests on (lower is better).
struct TensorCountVerdict {
  int tensors = 1;
  std::string model;            // "shared grains" or "populations" (with two tensors)
  int planes = 0;
  int unexplained_one = 0;      // planes one tensor leaves unexplained
  int unexplained_two = -1;     // planes the pair leaves unexplained; -1 when no pair was separated
  double score_one = 0;
  double score_two = 0;         // infinite (null in JSON) when no pair was separated
  std::string statement;        // one sentence for the user
};

// How two tensors share the planes: a twinned plane is explained by the first tensor when
// at or above its threshold, else by the second when at or above the second's; an untwinned
// plane is explained when below the thresholds of both.
struct TensorPairCounts {
  int twinned_by_first = 0;
  int twinned_by_second_only = 0;
  int twinned_by_neither = 0;
  int untwinned_above_either = 0;  // untwinned, above the threshold of either tensor
};

// Counts of the planes the inversion used, under the optimized tensor.
struct PlaneCounts {
  int planes = 0;     // planes the inversion used
  int twinned = 0;
  int untwinned = 0;
  int explained = 0;  // by the optimized tensor
  int twinned_below_threshold = 0;    // twinned, not explained
  int untwinned_above_threshold = 0;  // untwinned, not explained
  std::optional<TensorPairCounts> pair = std::nullopt;  // with a second tensor
};

// Differential stress from the critical resolved shear stress (CRSS) of calcite twinning,
// in MPa. In reduced units sigma 1 - sigma 3 is 1 in magnitude, so the threshold tau_c (a
// resolved shear stress in those units) scales to the CRSS: sigma 1 - sigma 3 = CRSS / tau_c.
struct DifferentialStress {
  double crss_mpa = 0;        // the CRSS given, MPa
  std::optional<double> mpa;  // CRSS / tau_c of the optimized tensor, MPa, when tau_c > 0
  // With a bootstrap, from the 68% and 95% intervals of tau_c [low, high]: CRSS / high to
  // CRSS / low, MPa. The high end is +infinity when low <= 0; there is no interval when
  // high <= 0.
  std::optional<Interval> interval_68;
  std::optional<Interval> interval_95;
  std::string warning;  // one sentence when there is no estimate (tau_c not above 0), else empty
};

// What a sample read from a map found: grains, twins, traces.
struct EbsdMapSummary {
  long long points = 0, used_points = 0;
  long long grains_found = 0, grains_set_aside = 0, grains_used = 0;
  long long twin_domains = 0, ambiguous_domains = 0, unhosted_domains = 0;
  long long planes_twinned_indexed = 0, planes_twinned_by_traces = 0;
  long long traces_matched = 0, traces_ambiguous = 0, traces_unmatched = 0, traces_outside = 0;
  long long planes_shallow = 0, planes_left_out = 0;
  std::string crystal_frame;        // "x-a" or "x-astar"
  bool crystal_frame_by_default = false;
  std::vector<std::string> lines;   // the same, in sentences, as the programs print them
};

// The dynamic analysis of the twinned planes (docs/gauges.md): each twinned plane's
// compression axis C = (n - g)/sqrt 2 and tension axis T = (n + g)/sqrt 2 (n its pole, g
// its glide direction, so that a compression along C resolves a positive, twinning shear
// on it), and the mean over them of T T^T - C C^T, whose eigenvectors are the sample's
// axes.
struct DynamicAnalysis {
  int twinned_planes = 0;
  Direction compression;   // eigenvector of the least eigenvalue (the analogue of sigma 1)
  Direction intermediate;
  Direction tension;       // of the greatest (the analogue of sigma 3)
  std::array<double, 3> values{};  // the eigenvalues along compression, intermediate, tension; within [-1, 1]
  double ratio = 0;        // (l2 - l3) / (l1 - l3), read as R is; not a number (null) when l1 = l3
  int within_45 = 0;       // twinned planes whose own C lies within 45 deg of the compression axis
  double within_45_share = 0;  // within_45 / twinned_planes
  std::vector<Direction> compression_axes;  // C of each twinned plane, in the data's order
  std::vector<Direction> tension_axes;      // T of each
  // With a bootstrap: cones of the compression, intermediate and tension axes over the
  // same replicates of the grains as the inversion's.
  std::optional<std::array<Cones, 3>> cones;
};

// The twinned-calcite strain gauge (docs/gauges.md): the deviatoric strain whose shears
// 2 n.E.g best fit, by least squares, the shears s * sum(t) / W the lamellae measured
// (0 on an untwinned plane). Strains in per cent, lengthening positive, shortening negative.
struct StrainGauge {
  int planes = 0;     // planes with a grain width: the fit's equations
  int twin_sets = 0;  // of them twinned
  double twin_shear = 0;  // s, the shear of e-twinning used
  std::array<double, 3> strains_percent{};  // greatest shortening, intermediate, greatest lengthening
  Direction shortening;
  Direction intermediate;
  Direction lengthening;
  int negative_expected = 0;           // twin sets whose fitted shear is against the twin sense
  double negative_expected_share = 0;  // of the twin sets
  // One sentence when more than 40% of the twin sets are negative expected values, which
  // points to more than one deformation (Groshong 2021); else empty.
  std::string statement;
  double residual = 0;  // root mean square of fitted minus measured shear
  std::optional<std::string> warning;  // fewer than 25 twin sets, with the reason
  std::optional<std::array<Cones, 3>> cones;  // with a bootstrap: shortening, intermediate, lengthening
};

// Differential stress from twin density (Rybacki et al. 2013): each grain's twins per
// millimetre along its traverses, N_L, and (19.5 +- 9.8) sqrt(N_L) MPa at the median.
struct TwinDensity {
  std::vector<double> grain_densities;  // N_L of each grain with a traverse, twins per mm
  double median = 0;
  double quartile_low = 0;   // 25% of the grains below
  double quartile_high = 0;  // 75% below
  double stress_mpa = 0;     // 19.5 sqrt(median)
  double band_low_mpa = 0;   // 9.7 sqrt(median)
  double band_high_mpa = 0;  // 29.3 sqrt(median)
  std::optional<double> crss_stress_mpa;  // beside it: the inversion's CRSS / tau_c, when a CRSS is given
};

// One method in the side-by-side table: its shortening (sigma 1, compression) and
// lengthening (sigma 3, tension) axes and their angles to the result's sigma 1 and sigma
// 3 (degrees between lines, 0 to 90), or why the data cannot feed it.
struct GaugeRow {
  std::string method;  // "inversion", "dynamic analysis", "strain gauge", "twin density"
  bool available = false;
  std::string reason;  // when not available: one phrase, "no lamella thickness column"
  std::optional<Direction> shortening;
  std::optional<Direction> lengthening;
  std::optional<double> shortening_angle;
  std::optional<double> lengthening_angle;
  std::optional<std::array<Cones, 2>> cones;  // of shortening and lengthening, with a bootstrap
};

// The older gauges held by the same twins, beside the inversion (with --gauges on).
struct Gauges {
  std::optional<DynamicAnalysis> dynamic_analysis;
  std::optional<StrainGauge> strain_gauge;
  std::optional<TwinDensity> twin_density;
  std::vector<GaugeRow> side_by_side;  // the inversion first, then every gauge, fed or not
};

// The whole result of an analysis.
struct Result {
  std::string program;  // "tavrin"
  std::string version;  // "1.4"
  std::string title;    // first title line of the DATA file, trailing blanks removed
  std::vector<ResultInput> inputs;
  ResultSettings settings;
  Solution search;      // best trial of the random search
  Solution optimized;   // the optimizer's tensor: the result of the run
  std::vector<PlaneRow> planes;
  PlaneCounts counts;              // of planes, under optimized
  std::optional<double> crss_mpa;  // critical resolved shear stress given by the user, MPa
  std::optional<DifferentialStress> differential_stress;  // with crss_mpa, under optimized

  // Blocks that later stages fill.
  std::optional<Uncertainty> uncertainty;
  std::optional<IpctScan> ipct_scan;
  std::optional<Restarts> restarts;  // the optimized solution is the best restart's
  std::optional<Solution> second_tensor;  // each plane's PlaneRow::second goes with it
  std::optional<TensorCountVerdict> tensor_count;  // with --tensors 2 or auto
  // With a bootstrap of two tensors: the second tensor's spread (uncertainty holds the
  // first's). Replicate tensors are paired to the two results by the nearest axes.
  std::optional<Uncertainty> second_uncertainty;
  std::string method = "classic";                 // "classic" or "likelihood": which gave optimized
  std::optional<LikelihoodFit> likelihood;        // with the likelihood method
  std::optional<EbsdMapSummary> ebsd_map;         // a run on an EBSD map: what the map gave
  std::optional<Gauges> gauges;                   // with gauges on
};

}  // namespace tavrin
