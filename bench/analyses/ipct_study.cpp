// How good the recommended ipct is: on samples of known truth over a grid of
// misclassified planes, grain counts and measurement error, the sigma 1 error (axial
// angle to the true axis) with the recommended ipct against the same with one search
// per row, a stronger reading of the neighbouring rows (every lone row passed over),
// fixed ipct 90 and 100 (all with the --restarts searches per row), and the best ipct of
// the scan, known only to a study. Prints a Markdown table of medians
// and 90th percentiles; bench/ipct-study.sh puts it into docs/confidence.md.
#include <chrono>
#include <cstdio>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/ipct_scan.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "samples/synthetic_sample.h"
#include "core/parallel_for.h"
#include "study_options.h"

namespace {

using namespace tavrin;

struct Row {
  double flipped;  // fraction of planes
  int grains;
  double noise_deg;
  float fixed_ratio;  // below 0: R drawn per sample
};

struct Outcome {
  double recommended = 0, lone_passed = 0, one_search = 0, at90 = 0, at100 = 0, oracle = 0;
  int ipct = 0;
};

const analyses::IpctRange kRange{60, 100, 5};

Outcome study_one(const Row& row, long seed, const studies::StudyOptions& o) {
  core::StressParameters truth = analyses::random_tensor(seed);
  if (row.fixed_ratio >= 0.0f) truth.x[3] = row.fixed_ratio;
  analyses::SampleRecipe recipe;
  recipe.grains = row.grains;
  recipe.flipped_fraction = row.flipped;
  recipe.noise_deg = row.noise_deg;
  recipe.seed = seed;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, truth);
  core::InversionSettings settings;
  settings.trials = o.ntrial;
  settings.max_steps = o.maxit;
  settings.seed = analyses::derived_seed(seed, 99);
  const analyses::IpctScanResult scan = analyses::scan_ipct(s.data, settings, kRange, 1, nullptr, o.restarts);
  const auto error = [&](const analyses::ScanRow& r) {
    return analyses::axial_angle_deg(core::principal_axes(r.optimized.tensor)[0], s.truth_axes[0]);
  };
  Outcome out;
  out.oracle = 180.0;
  for (const analyses::ScanRow& r : scan.rows) {
    const double e = error(r);
    if (r.ipct == 90) out.at90 = e;
    if (r.ipct == 100) out.at100 = e;
    if (e < out.oracle) out.oracle = e;
  }
  out.recommended = error(scan.rows[scan.recommended]);
  // The stronger reading of the neighbouring rows, measured against the program's: the
  // fewest count among the rows that agree with a neighbour (all rows when none does).
  {
    bool any = false;
    for (const analyses::ScanRow& r : scan.rows) any = any || r.agrees_with_neighbour;
    std::size_t best = scan.rows.size();
    for (std::size_t i = 0; i < scan.rows.size(); ++i) {
      const analyses::ScanRow& r = scan.rows[i];
      if (any && !r.agrees_with_neighbour) continue;
      if (best == scan.rows.size() || r.contradicted() < scan.rows[best].contradicted() ||
          (r.contradicted() == scan.rows[best].contradicted() && r.ipct > scan.rows[best].ipct))
        best = i;
    }
    out.lone_passed = error(scan.rows[best]);
  }
  // One search per row, as the scan was before it used the restarts.
  if (o.restarts > 1) {
    const analyses::IpctScanResult single = analyses::scan_ipct(s.data, settings, kRange, 1, nullptr, 1);
    out.one_search = error(single.rows[single.recommended]);
  } else {
    out.one_search = out.recommended;
  }
  out.ipct = scan.recommended_ipct();
  return out;
}

void print_row(const Row& row, const std::vector<Outcome>& outs) {
  std::vector<double> rec, lone, single, a90, a100, best, ipct;
  for (const Outcome& o : outs) {
    rec.push_back(o.recommended);
    lone.push_back(o.lone_passed);
    single.push_back(o.one_search);
    a90.push_back(o.at90);
    a100.push_back(o.at100);
    best.push_back(o.oracle);
    ipct.push_back(o.ipct);
  }
  const auto cell = [](const std::vector<double>& v) {
    static char text[6][32];
    static int k = 0;
    k = (k + 1) % 6;
    std::snprintf(text[k], sizeof text[k], "%.1f (%.1f)", analyses::quantile(v, 0.5), analyses::quantile(v, 0.9));
    return text[k];
  };
  char ratio[16];
  if (row.fixed_ratio >= 0.0f) std::snprintf(ratio, sizeof ratio, "%.1f", row.fixed_ratio);
  else std::snprintf(ratio, sizeof ratio, "0.2-0.8");
  std::printf("| %2.0f%% | %3d | %.0f | %s | %s | %s | %s | %s | %s |", row.flipped * 100.0, row.grains, row.noise_deg,
              ratio, cell(rec), cell(single), cell(lone), cell(a90), cell(a100));
  std::printf(" %s | %.0f (%.0f-%.0f) |\n", cell(best), analyses::quantile(ipct, 0.5), analyses::quantile(ipct, 0.1),
              analyses::quantile(ipct, 0.9));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const studies::StudyOptions o = studies::read_options(argc, argv);
  std::vector<Row> rows;
  // The targets first: 80 grains, 2 degrees, R 0.5.
  for (double f : {0.0, 0.05, 0.15}) rows.push_back(Row{f, 80, 2.0, 0.5f});
  for (double f : {0.0, 0.05, 0.10, 0.15, 0.20})
    for (int g : {20, 80, 150})
      for (double noise : {0.0, 2.0, 5.0}) rows.push_back(Row{f, g, noise, -1.0f});

  std::printf("| flipped | grains | noise (deg) | R | recommended | one search per row | lone rows passed over | ipct 90 | ipct 100 | best of scan | recommended ipct |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<Outcome> outs(static_cast<std::size_t>(o.sets));
    core::parallel_for(o.sets, analyses::resolve_jobs(o.jobs), [&](int k, int) {
      outs[static_cast<std::size_t>(k)] = study_one(rows[r], o.seed * 100000 + static_cast<long>(r) * 1000 + k, o);
    });
    print_row(rows[r], outs);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\nSigma 1 error in degrees, median (90th percentile) over %d samples per row; ipct scan %d:%d:%d, "
              "best of %d searches per row, ntrial %d, maxit %d; %.0f s on %s.\n",
              o.sets, kRange.low, kRange.high, kRange.step, o.restarts, o.ntrial, o.maxit, seconds,
              studies::machine_and_day().c_str());
  return 0;
}
