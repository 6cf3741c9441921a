// The likelihood inversion on samples of known truth made by tavrin-synth's own
// generator (c axes uniform, three e planes per grain, 2 degrees of measurement error,
// whole degrees, the stated share of planes misclassified, R from 0.1 to 0.9): the
// errors of sigma 1, sigma 3 and R against the classic run at ipct 90, at the ipct the
// scan recommends and at the best fixed ipct in hindsight; the found tau_c over the
// true threshold; how often the cones hold the true axes; and what the likelihood
// costs beside a classic run. Prints Markdown tables; bench/likelihood-study.sh puts
// them into docs/likelihood.md. Each sample's numbers go to standard error.
//
//   likelihood_study [--sets N] [--ntrial N] [--maxit N] [--jobs N] [--seed N] [--replicates N]
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/ipct_scan.h"
#include "analyses/jobs.h"
#include "analyses/likelihood_fit.h"
#include "analyses/seeding.h"
#include "samples/synthetic_sample.h"
#include "core/parallel_for.h"
#include "core/stress_tensor.h"
#include "synth/generator.h"
#include "synth/program_reading.h"
#include "synth_app/synth_options.h"
#include "known_truth_sample.h"
#include "study_options.h"

namespace {

using namespace tavrin;
using studies::Sample;

// The scan covers ipct 60 to 100 in steps of 5, so scan row k is ipct 60 + 5k. Index 4 is 80, 6 is
// 90 and 8 is 100, and the tables below rely on these indices.
const analyses::IpctRange kRange{60, 100, 5};
// This must equal the scan's row count, because Outcome::classic is filled by index from
// scan.rows.
constexpr int kIpcts = 9;  // 60, 65, ..., 100

// A row is a grain count and a misclassified share, both passed to make_sample, plus the number of
// samples to run.
struct Row {
  int grains;
  double flipped;
  int sets;  // samples
};

// The targets' rows, at 80 grains, take three times the samples: the 90th percentile of
// 20 samples is their 18th value, and moves by degrees from one draw of 20 to the next.
constexpr int kTargetGrains = 80;
constexpr int kTargetSetsFactor = 3;

// CPU time used by the calling thread alone (POSIX clock_gettime). Samples timed in parallel
// workers are therefore not charged for one another's work, as wall-clock time would be.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The sigma 1 and sigma 3 errors are axial angles in degrees, ratio is the absolute error in R,
// and threshold_ratio is the found threshold over the true one, so 1 means exact.
struct Errors {
  double sigma1 = 0, sigma3 = 0, ratio = 0, threshold_ratio = 0;
};

// For example, a found threshold of 0.33 against a true 0.30 gives threshold_ratio 1.1.
Errors errors_of(const Sample& s, const core::StressParameters& t, double threshold) {
  const core::PrincipalAxes a = core::principal_axes(t);
  return {analyses::axial_angle_deg(a[0], s.truth[0]), analyses::axial_angle_deg(a[2], s.truth[2]),
          std::fabs(t.ratio() - s.ratio), threshold / s.threshold};
}

// tau_c of the highest posterior under the true tensor: tau_c, w and eps each set in turn
// to its best on a grid, from the fit's values. How well the threshold could be found
// were the tensor known.
double threshold_under_truth(const Sample& s, const core::TwinLikelihood& likelihood,
                             const core::LikelihoodParameters& fitted) {
  // Only the axes and R are set to the truth. Threshold, spread and misclassified then move from
  // the fit's values.
  core::LikelihoodParameters p = fitted;
  p.axes = core::axes_of(s.tensor);
  p.ratio = s.tensor.ratio();
  // The objective is the log-likelihood less the spread prior, which is taken at the log of the
  // spread.
  auto score = [&]() { return likelihood.log_likelihood(p) - analyses::spread_prior(std::log(p.spread)); };
  double best = score();
  // A coordinate trial: the new value is kept only if it strictly raises the score. Otherwise the
  // old value is restored, so ties keep what was there.
  auto improve = [&](double& number, double value) {
    const double kept = number;
    number = value;
    const double v = score();
    if (v > best) best = v;
    else number = kept;
  };
  // Three sweeps are made, because each coordinate's best value depends on where the other two
  // stand.
  for (int round = 0; round < 3; ++round) {
    // The threshold grid runs from -0.6 to 0.6 in steps of 0.001, which is 1201 values.
    for (int k = -600; k <= 600; ++k) improve(p.threshold, 0.001 * k);
    // The spread grid is geometric: 0.004 times 1.15 to the power 0 through 19, reaching about
    // 0.057, which is 20 values.
    for (double w = 0.004; w < 0.06; w *= 1.15) improve(p.spread, w);
    // The misclassified share is tried from 0 to 0.30 in steps of 0.01, which is 31 values.
    for (int k = 0; k <= 30; ++k) improve(p.misclassified, 0.01 * k);
  }
  return p.threshold / s.threshold;
}

struct Outcome {
  Errors likelihood;
  // classic[k] comes from scan row k, so it is ipct 60 + 5k.
  std::array<Errors, kIpcts> classic;  // per ipct of the scan
  int recommended = 0;                 // index into classic
  // misclassified and spread are the fit's eps and w. flipped is the share the sample actually
  // misclassified.
  double misclassified = 0, flipped = 0, spread = 0;
  // The true R, used to split the samples in the table of where an axis stands apart.
  double true_ratio = 0;
  double known_threshold_ratio = 0;  // tau_c fitted under the true tensor, over the true threshold
  // Whether the 68% and 95% cones of sigma 1 and sigma 3 hold the truth: [clustered or
  // plain][axis 0 or 1][level].
  bool held[3][2][2] = {};  // [clustered, plain, bootstrap]
  // Only the clustered spread's cones are recorded, not the plain ones.
  double cone95[2] = {};  // sigma 1, sigma 3, clustered
  // These stay zero when --replicates is 0.
  double boot95[2] = {};  // the same, bootstrap
  // Both are thread CPU seconds from thread_seconds.
  double classic_seconds = 0, likelihood_seconds = 0;
};

// The steps run in order: make the sample, run a classic inversion at ipct 90, fit the likelihood
// from it, score the fit and its cones, optionally bootstrap, then scan ipct for the classic
// comparisons. Each worker passes its own scratch folder.
Outcome study_one(const Row& row, long seed, const studies::StudyOptions& o, const std::string& scratch) {
  const Sample s = studies::make_sample(row.grains, row.flipped, seed, scratch);
  core::InversionSettings settings;
  settings.trials = o.ntrial;
  settings.max_steps = o.maxit;
  settings.seed = analyses::derived_seed(seed, 99);
  settings.ipct = 90;
  Outcome out;
  out.flipped = s.flipped;
  out.true_ratio = s.ratio;

  // The timestamps bracket the two stages. t1 - t0 is the classic run alone, and t2 - t1 is the
  // likelihood's starts plus its fit.
  const double t0 = thread_seconds();
  const core::Solution own = core::invert(s.data, settings).optimized;
  const double t1 = thread_seconds();
  const analyses::LikelihoodFitResult fit =
      analyses::fit_likelihood(s.data, analyses::likelihood_starts(s.data, settings, own, 1), 1);
  const double t2 = thread_seconds();
  out.classic_seconds = t1 - t0;
  out.likelihood_seconds = t2 - t1;

  out.likelihood = errors_of(s, fit.solution.tensor, fit.parameters.threshold);
  // One likelihood object serves both threshold_under_truth and the two cone spreads.
  const core::TwinLikelihood likelihood(s.data);
  out.known_threshold_ratio = threshold_under_truth(s, likelihood, fit.parameters);
  out.misclassified = fit.parameters.misclassified;
  out.spread = fit.parameters.spread;
  // true gives the grain-clustered spread (index 0 in held) and false the plain inverse curvature
  // (index 1).
  const analyses::LikelihoodSpread clustered = analyses::likelihood_spread(likelihood, fit.parameters, true);
  const analyses::LikelihoodSpread plain = analyses::likelihood_spread(likelihood, fit.parameters, false);
  const analyses::LikelihoodSpread* spreads[2] = {&clustered, &plain};
  const double axis_error[2] = {out.likelihood.sigma1, out.likelihood.sigma3};
  for (int c = 0; c < 2; ++c)
    for (int a = 0; a < 2; ++a) {
      const analyses::Cone& cone = spreads[c]->cones[a == 0 ? 0 : 2];
      // When a spread is not known, its cones count as not holding the truth.
      out.held[c][a][0] = spreads[c]->known && axis_error[a] <= cone.half_angle68_deg;
      out.held[c][a][1] = spreads[c]->known && axis_error[a] <= cone.half_angle95_deg;
    }
  // With no replicates, held[2] stays false and boot95 stays zero, so the bootstrap shares print
  // 0%.
  if (o.replicates > 0) {
    const analyses::BootstrapResult b =
        analyses::likelihood_bootstrap(s.data, fit.parameters, analyses::BootstrapSettings{o.replicates, seed, 1},
                                       fit.start_maxima);
    for (int a = 0; a < 2; ++a) {
      const analyses::Cone& cone = b.grain_cones[a == 0 ? 0 : 2];
      out.held[2][a][0] = axis_error[a] <= cone.half_angle68_deg;
      out.held[2][a][1] = axis_error[a] <= cone.half_angle95_deg;
    }
    out.boot95[0] = b.grain_cones[0].half_angle95_deg;
    out.boot95[1] = b.grain_cones[2].half_angle95_deg;
  }
  out.cone95[0] = clustered.cones[0].half_angle95_deg;
  out.cone95[1] = clustered.cones[2].half_angle95_deg;

  // The classic errors at each ipct are computed against the same truth. errors_of receives each
  // row's own threshold.
  const analyses::IpctScanResult scan = analyses::scan_ipct(s.data, settings, kRange, 1);
  for (std::size_t r = 0; r < scan.rows.size(); ++r) {
    out.classic[r] = errors_of(s, scan.rows[r].optimized.tensor, scan.rows[r].optimized.threshold);
  }
  out.recommended = static_cast<int>(scan.recommended);
  // classic[6] is the ipct 90 run. The recommended ipct is rebuilt from its index, so index 5
  // prints 60 + 5 * 5 = 85.
  std::fprintf(stderr,
               "%d grains %.0f%% seed %ld (true R %.3f): likelihood s1 %.2f s3 %.2f R %.3f tau %.3f eps %.3f/%.3f w %.4f; "
               "ipct 90 s1 %.2f; recommended %d s1 %.2f; cpu %.3f + %.3f s; true threshold %.4f known-tensor tau %.3f\n",
               row.grains, row.flipped * 100, seed, s.ratio, out.likelihood.sigma1, out.likelihood.sigma3, out.likelihood.ratio,
               out.likelihood.threshold_ratio, out.misclassified, out.flipped, out.spread, out.classic[6].sigma1,
               kRange.low + kRange.step * out.recommended, out.classic[out.recommended].sigma1, out.classic_seconds,
               out.likelihood_seconds, s.threshold, out.known_threshold_ratio);
  return out;
}

using Pick = double (*)(const Errors&);
// These field pickers let the at, at90 and rec lambdas below share one collector for any column of
// Errors.
double pick_sigma1(const Errors& e) { return e.sigma1; }
double pick_sigma3(const Errors& e) { return e.sigma3; }
double pick_ratio(const Errors& e) { return e.ratio; }
double pick_threshold(const Errors& e) { return e.threshold_ratio; }

// Prints the median and 90th percentile, for example "3.2 (7.9)".
std::string median_p90(std::vector<double> v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f (%.1f)", analyses::quantile(v, 0.5), analyses::quantile(v, 0.9));
  return buf;
}

// Prints the median with the 5th and 95th percentiles, to two decimals.
std::string median_range(std::vector<double> v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f (%.2f to %.2f)", analyses::quantile(v, 0.5), analyses::quantile(v, 0.05),
                analyses::quantile(v, 0.95));
  return buf;
}

// The median, 5th-95th percentile and share of samples within 0.85 .. 1.15 of a ratio.
std::string range_within(const std::vector<double>& v) {
  // Counts samples within 0.85 to 1.15 inclusive. For example, 17 of 20 appends ", 85%".
  double inside = 0;
  for (double x : v) inside += (x >= 0.85 && x <= 1.15) ? 1 : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, ", %.0f%%", 100.0 * inside / static_cast<double>(v.size()));
  return median_range(v) + buf;
}

template <class F>
std::vector<double> collect(const std::vector<Outcome>& outs, F&& f) {
  std::vector<double> v;
  for (const Outcome& o : outs) v.push_back(f(o));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const studies::StudyOptions o = studies::read_options(argc, argv);
  const std::string scratch = studies::scratch_folder("likelihood-study");
  const double levels[] = {0.0, 0.05, 0.15, 0.25};
  std::vector<Row> rows;
  // The targets' grain count first, so that a cut-short run still has them.
  for (int g : {80, 40, 150})
    for (double f : levels) rows.push_back(Row{g, f, g == kTargetGrains ? kTargetSetsFactor * o.sets : o.sets});


  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<Outcome>> all(rows.size());
  // Rows run one after another and a row's samples run in parallel. Each sample writes only its
  // own slot of all[r]. Each worker gets its own scratch subfolder, because make_sample writes a
  // DATA file there and reads it back.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    all[r].resize(static_cast<std::size_t>(rows[r].sets));
    core::parallel_for(rows[r].sets, analyses::resolve_jobs(o.jobs), [&](int k, int worker) {
      all[r][static_cast<std::size_t>(k)] = study_one(rows[r], o.seed * 100000 + static_cast<long>(r) * 1000 + k, o,
                                                      scratch + "/" + std::to_string(worker));
    });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The scratch folders are removed only after every row has finished.
  std::filesystem::remove_all(scratch);

  std::printf("**Axes.** Sigma 1 and sigma 3 error in degrees, median (90th percentile) over %d samples per row at "
              "%d grains (the targets' rows) and %d at the others.\n\n",
              kTargetSetsFactor * o.sets, kTargetGrains, o.sets);
  std::printf("| grains | misclassified | likelihood: sigma 1 | sigma 3 | ipct 90: sigma 1 | sigma 3 |"
              " recommended ipct: sigma 1 | sigma 3 | best fixed ipct | its sigma 1 | sigma 3 |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<Outcome>& outs = all[r];
    // The best fixed ipct in hindsight is the scan index with the lowest median sigma 1 error over
    // the row. The comparison is strict, so ties keep the lower ipct.
    int best = 0;
    double best_median = 1e9;
    for (int k = 0; k < kIpcts; ++k) {
      const double m = analyses::quantile(collect(outs, [k](const Outcome& x) { return x.classic[k].sigma1; }), 0.5);
      if (m < best_median) best_median = m, best = k;
    }
    // at reads the same scan row k for every sample. rec reads each sample's own recommended row.
    auto at = [&](int k, Pick p) { return collect(outs, [k, p](const Outcome& x) { return p(x.classic[k]); }); };
    auto rec = [&](Pick p) { return collect(outs, [p](const Outcome& x) { return p(x.classic[x.recommended]); }); };
    std::printf("| %d | %.0f%% | %s | %s | %s | %s | %s | %s | %d | %s | %s |\n", rows[r].grains,
                rows[r].flipped * 100, median_p90(collect(outs, [](const Outcome& x) { return x.likelihood.sigma1; })).c_str(),
                median_p90(collect(outs, [](const Outcome& x) { return x.likelihood.sigma3; })).c_str(),
                median_p90(at(6, pick_sigma1)).c_str(), median_p90(at(6, pick_sigma3)).c_str(),
                median_p90(rec(pick_sigma1)).c_str(), median_p90(rec(pick_sigma3)).c_str(),
                kRange.low + kRange.step * best, median_p90(at(best, pick_sigma1)).c_str(),
                median_p90(at(best, pick_sigma3)).c_str());
  }

  // An axis is only as well defined as its principal stress stands apart from sigma 2's:
  // sigma 1 - sigma 2 = 1 - R and sigma 2 - sigma 3 = R on the reduced scale.
  std::printf("\n**Where an axis stands apart.** The likelihood's sigma 1 error where sigma 1 stands apart from "
              "sigma 2 (R <= 0.7) and where it nearly equals it (R > 0.7), and sigma 3's where it stands apart from "
              "sigma 2 (R >= 0.3) and not (R < 0.3); median (90th percentile), samples.\n\n");
  std::printf("| grains | misclassified | sigma 1, R <= 0.7 | sigma 1, R > 0.7 | sigma 3, R >= 0.3 | sigma 3, R < 0.3 |\n"
              "|---|---|---|---|---|---|\n");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Sigma 1 stands apart when R <= 0.7, since 1 - R is then at least 0.3. Sigma 3 stands apart
    // when R >= 0.3. Each cell reports one side of that split.
    auto part = [&](bool sigma1, bool apart) {
      std::vector<double> v;
      for (const Outcome& x : all[r]) {
        const bool stands_apart = sigma1 ? x.true_ratio <= 0.7 : x.true_ratio >= 0.3;
        if (stands_apart == apart) v.push_back(sigma1 ? x.likelihood.sigma1 : x.likelihood.sigma3);
      }
      // A side of the split with no samples prints a dash instead of a quantile.
      if (v.empty()) return std::string("-");
      return median_p90(v) + ", " + std::to_string(v.size());
    };
    std::printf("| %d | %.0f%% | %s | %s | %s | %s |\n", rows[r].grains, rows[r].flipped * 100, part(true, true).c_str(),
                part(true, false).c_str(), part(false, true).c_str(), part(false, false).c_str());
  }

  std::printf("\n**R and the threshold.** R error, median (90th percentile); found tau_c over the true threshold, "
              "median (5th-95th percentile), and for the likelihood the share of samples within 0.85-1.15; the same "
              "for tau_c fitted under the true tensor (w and eps free), which shows what the planes alone tell of "
              "the threshold; the misclassified share found, median.\n\n");
  std::printf("| grains | misclassified | likelihood: R error | ipct 90: R error | recommended: R error |"
              " likelihood: tau_c / true | true tensor: tau_c / true | ipct 90: tau_c / true | recommended: tau_c / true |"
              " eps found | w found |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<Outcome>& outs = all[r];
    // Index 6 is the ipct 90 row of the scan.
    auto at90 = [&](Pick p) { return collect(outs, [p](const Outcome& x) { return p(x.classic[6]); }); };
    auto rec = [&](Pick p) { return collect(outs, [p](const Outcome& x) { return p(x.classic[x.recommended]); }); };
    char r_lik[48], eps[48], w[48];
    const auto rl = collect(outs, [](const Outcome& x) { return x.likelihood.ratio; });
    std::snprintf(r_lik, sizeof r_lik, "%.3f (%.3f)", analyses::quantile(rl, 0.5), analyses::quantile(rl, 0.9));
    std::snprintf(eps, sizeof eps, "%.3f", analyses::quantile(collect(outs, [](const Outcome& x) { return x.misclassified; }), 0.5));
    std::snprintf(w, sizeof w, "%.4f", analyses::quantile(collect(outs, [](const Outcome& x) { return x.spread; }), 0.5));
    const auto r90 = at90(pick_ratio), rr = rec(pick_ratio);
    char r90t[48], rrt[48];
    std::snprintf(r90t, sizeof r90t, "%.3f (%.3f)", analyses::quantile(r90, 0.5), analyses::quantile(r90, 0.9));
    std::snprintf(rrt, sizeof rrt, "%.3f (%.3f)", analyses::quantile(rr, 0.5), analyses::quantile(rr, 0.9));
    std::printf("| %d | %.0f%% | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", rows[r].grains, rows[r].flipped * 100,
                r_lik, r90t, rrt,
                range_within(collect(outs, [](const Outcome& x) { return x.likelihood.threshold_ratio; })).c_str(),
                range_within(collect(outs, [](const Outcome& x) { return x.known_threshold_ratio; })).c_str(),
                median_range(at90(pick_threshold)).c_str(), median_range(rec(pick_threshold)).c_str(), eps, w);
  }

  std::printf("\n**The classic tau_c and ipct.** Found tau_c over the true threshold at fixed ipct, median "
              "(5th-95th percentile), all grain counts together.\n\n");
  std::printf("| misclassified | ipct 100 | ipct 95 | ipct 90 | ipct 85 | ipct 80 | likelihood |\n|---|---|---|---|---|---|---|\n");
  for (double level : levels) {
    std::vector<Outcome> pooled;
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].flipped == level) pooled.insert(pooled.end(), all[r].begin(), all[r].end());
    std::printf("| %.0f%% |", level * 100);
    // Indices 8, 7, 6, 5, 4 are ipct 100, 95, 90, 85 and 80, matching the column headers.
    for (int k : {8, 7, 6, 5, 4})
      std::printf(" %s |", median_range(collect(pooled, [k](const Outcome& x) { return x.classic[k].threshold_ratio; })).c_str());
    std::printf(" %s |\n", median_range(collect(pooled, [](const Outcome& x) { return x.likelihood.threshold_ratio; })).c_str());
  }

  std::printf("\n**Cones.** Share of samples whose true axis lies within the likelihood's cone, all grain counts "
              "together: grain-clustered curvature / inverse curvature alone / bootstrap of the fit (%d replicates).\n\n",
              o.replicates);
  std::printf("| misclassified | samples | sigma 1 in 68%% cone | sigma 1 in 95%% cone | sigma 3 in 68%% cone |"
              " sigma 3 in 95%% cone | median 95%% cone of sigma 1, 3 (deg): curvature / bootstrap |\n|---|---|---|---|---|---|---|\n");
  for (double level : levels) {
    std::vector<Outcome> pooled;
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].flipped == level) pooled.insert(pooled.end(), all[r].begin(), all[r].end());
    // Gives the percentage of pooled samples whose cone c held axis a at level l, with 0 for 68%
    // and 1 for 95%.
    auto share = [&](int c, int a, int l) {
      double n = 0;
      for (const Outcome& x : pooled) n += x.held[c][a][l] ? 1 : 0;
      return 100.0 * n / static_cast<double>(pooled.size());
    };
    std::printf("| %.0f%% | %zu | %.0f / %.0f / %.0f%% | %.0f / %.0f / %.0f%% | %.0f / %.0f / %.0f%% | %.0f / %.0f / %.0f%% |"
                " %.1f, %.1f / %.1f, %.1f |\n",
                level * 100, pooled.size(), share(0, 0, 0), share(1, 0, 0), share(2, 0, 0), share(0, 0, 1),
                share(1, 0, 1), share(2, 0, 1), share(0, 1, 0), share(1, 1, 0), share(2, 1, 0), share(0, 1, 1),
                share(1, 1, 1), share(2, 1, 1),
                analyses::quantile(collect(pooled, [](const Outcome& x) { return x.cone95[0]; }), 0.5),
                analyses::quantile(collect(pooled, [](const Outcome& x) { return x.cone95[1]; }), 0.5),
                analyses::quantile(collect(pooled, [](const Outcome& x) { return x.boot95[0]; }), 0.5),
                analyses::quantile(collect(pooled, [](const Outcome& x) { return x.boot95[1]; }), 0.5));
  }

  std::printf("\n**Cost.** CPU time of the likelihood (its two extra searches and the fit) over that of the classic "
              "inversion it starts from, median (90th percentile); the whole --method likelihood run costs 1 + this.\n\n");
  std::printf("| grains | classic inversion (ms) | likelihood / classic |\n|---|---|---|\n");
  // Cost is pooled over all misclassified levels for each grain count.
  for (int g : {40, 80, 150}) {
    std::vector<Outcome> pooled;
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].grains == g) pooled.insert(pooled.end(), all[r].begin(), all[r].end());
    // The ratio is taken per sample and its quantiles reported afterwards, so the median is not
    // the ratio of median times.
    const auto ratio = collect(pooled, [](const Outcome& x) { return x.likelihood_seconds / x.classic_seconds; });
    std::printf("| %d | %.1f | %.2f (%.2f) |\n", g,
                1000 * analyses::quantile(collect(pooled, [](const Outcome& x) { return x.classic_seconds; }), 0.5),
                analyses::quantile(ratio, 0.5), analyses::quantile(ratio, 0.9));
  }
  // Unlike the other studies, this footer reports the wall time without naming the machine.
  std::printf("\n%d samples per row (%d at %d grains), 2 degrees of noise, R 0.1-0.9; ntrial %d, maxit %d, "
              "ipct scan %d:%d:%d; %.0f s.\n",
              o.sets, kTargetSetsFactor * o.sets, kTargetGrains, o.ntrial, o.maxit, kRange.low, kRange.high, kRange.step, seconds);
  return 0;
}
