// Do the cones hold the truth as often as they say, at every share of misclassified
// planes? On samples of known truth (known_truth_sample.h: 40, 80 and 150 grains, 2
// degrees of measurement error, R 0.1 .. 0.9), the share of samples whose true sigma 1
// and sigma 3 lie within the 68% and 95% cones:
// - of the likelihood's bootstrap: the grain replicates' own cones and the cones the
//   program gives (the wider of those and the model bootstrap's, model_bootstrap.h);
// - of the classic bootstrap, at an ipct that suits the level (100, 95, 85, 75 for 0,
//   5, 15, 25% misclassified) and --ntrial 2000 as the coverage study runs it.
// Each share with its 95% binomial score interval,
// (p + z^2/2n -+ z sqrt(p (1 - p) / n + z^2/4n^2)) / (1 + z^2/n), z = 1.96. Prints Markdown
// tables; bench/cone-study.sh puts them into docs/confidence.md. Each sample's numbers go
// to standard error.
//
//   cone_study [--sets N] [--ntrial N] [--maxit N] [--jobs N] [--seed N] [--replicates N]
// --sets: samples per level at 40 and at 150 grains, three times as many at 80.
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/bootstrap.h"
#include "analyses/jobs.h"
#include "analyses/likelihood_fit.h"
#include "analyses/seeding.h"
#include "core/parallel_for.h"
#include "known_truth_sample.h"
#include "study_options.h"

namespace {

using namespace tavrin;

struct Row {
  int grains;
  double flipped;
  int ipct;  // of the classic bootstrap
  int sets;
};

// Whether each cone held the truth: [grain bootstrap, given, classic][sigma 1, sigma 3][68, 95].
struct Outcome {
  bool held[3][2][2] = {};
  double cone95[3][2] = {};  // the 95% half-angles, same order
};

Outcome study_one(const Row& row, long seed, const studies::StudyOptions& o, const std::string& scratch) {
  const studies::Sample s = studies::make_sample(row.grains, row.flipped, seed, scratch);
  core::InversionSettings settings;
  settings.trials = o.ntrial;
  settings.max_steps = o.maxit;
  settings.seed = analyses::derived_seed(seed, 99);
  settings.ipct = 90;
  settings.jobs = 1;
  const core::Solution own = core::invert(s.data, settings).optimized;
  const analyses::LikelihoodFitResult fit =
      analyses::fit_likelihood(s.data, analyses::likelihood_starts(s.data, settings, own, 1), 1);
  const analyses::BootstrapResult lb = analyses::likelihood_bootstrap(
      s.data, fit, analyses::BootstrapSettings{o.replicates, seed, 1});

  core::InversionSettings classic = settings;
  classic.ipct = row.ipct;
  classic.trials = 2000;
  const core::Solution run = core::invert(s.data, classic).optimized;
  const analyses::BootstrapResult cb =
      analyses::bootstrap(s.data, classic, run.tensor, analyses::BootstrapSettings{o.replicates, seed, 1});

  const core::PrincipalAxes lik = core::principal_axes(fit.solution.tensor);
  const core::PrincipalAxes cla = core::principal_axes(run.tensor);
  const std::array<analyses::Cone, 3>* cones[3] = {&lb.grain_cones, &lb.cones, &cb.cones};
  Outcome out;
  for (int m = 0; m < 3; ++m)
    for (int a = 0; a < 2; ++a) {
      const int k = a == 0 ? 0 : 2;
      const double miss = analyses::axial_angle_deg((m < 2 ? lik : cla)[k], s.truth[k]);
      const analyses::Cone& c = (*cones[m])[k];
      out.held[m][a][0] = miss <= c.half_angle68_deg;
      out.held[m][a][1] = miss <= c.half_angle95_deg;
      out.cone95[m][a] = c.half_angle95_deg;
    }
  std::fprintf(stderr,
               "grains %d flipped %.0f%% seed %ld R %.3f | grain cones s1 %.1f/%.1f s3 %.1f/%.1f | given s1 %.1f/%.1f "
               "s3 %.1f/%.1f | miss s1 %.1f s3 %.1f | classic ipct %d cones s1 %.1f/%.1f s3 %.1f/%.1f miss s1 %.1f s3 %.1f\n",
               row.grains, row.flipped * 100, seed, s.ratio, lb.grain_cones[0].half_angle68_deg,
               lb.grain_cones[0].half_angle95_deg, lb.grain_cones[2].half_angle68_deg, lb.grain_cones[2].half_angle95_deg,
               lb.cones[0].half_angle68_deg, lb.cones[0].half_angle95_deg, lb.cones[2].half_angle68_deg,
               lb.cones[2].half_angle95_deg, analyses::axial_angle_deg(lik[0], s.truth[0]),
               analyses::axial_angle_deg(lik[2], s.truth[2]), row.ipct, cb.cones[0].half_angle68_deg,
               cb.cones[0].half_angle95_deg, cb.cones[2].half_angle68_deg, cb.cones[2].half_angle95_deg,
               analyses::axial_angle_deg(cla[0], s.truth[0]), analyses::axial_angle_deg(cla[2], s.truth[2]));
  return out;
}

// k of n as a percentage with its 95% binomial score interval: "67% (57-75)".
std::string share(int k, int n) {
  const double z = 1.959963984540054;
  const double p = static_cast<double>(k) / n;
  const double centre = (p + z * z / (2.0 * n)) / (1.0 + z * z / n);
  const double half = z * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n)) / (1.0 + z * z / n);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f%% (%.0f-%.0f)", 100.0 * p, 100.0 * (centre - half), 100.0 * (centre + half));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const studies::StudyOptions o = studies::read_options(argc, argv);
  const std::string scratch = studies::scratch_folder("cone-study");
  const double levels[] = {0.0, 0.05, 0.15, 0.25};
  const int ipcts[] = {100, 95, 85, 75};
  std::vector<Row> rows;
  for (int g : {80, 40, 150})
    for (int l = 0; l < 4; ++l) rows.push_back(Row{g, levels[l], ipcts[l], g == 80 ? 3 * o.sets : o.sets});

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<Outcome>> all(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    all[r].resize(static_cast<std::size_t>(rows[r].sets));
    core::parallel_for(rows[r].sets, analyses::resolve_jobs(o.jobs), [&](int k, int worker) {
      all[r][static_cast<std::size_t>(k)] = study_one(rows[r], o.seed * 100000 + static_cast<long>(r) * 1000 + k, o,
                                                      scratch + "/" + std::to_string(worker));
    });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove_all(scratch);

  const char* names[3] = {"likelihood, grain bootstrap alone", "likelihood, the cones given", "classic bootstrap"};
  std::printf("| cones | misclassified | samples | sigma 1 in 68%% cone | sigma 1 in 95%% cone | sigma 3 in 68%% cone |"
              " sigma 3 in 95%% cone | median 95%% cone of sigma 1, 3 (deg) |\n|---|---|---|---|---|---|---|---|\n");
  for (int m = 0; m < 3; ++m)
    for (int l = 0; l < 4; ++l) {
      int n = 0, held[2][2] = {};
      std::vector<double> cone[2];
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].flipped != levels[l]) continue;
        for (const Outcome& x : all[r]) {
          ++n;
          for (int a = 0; a < 2; ++a) {
            for (int c = 0; c < 2; ++c) held[a][c] += x.held[m][a][c] ? 1 : 0;
            cone[a].push_back(x.cone95[m][a]);
          }
        }
      }
      char level[32];
      if (m == 2) std::snprintf(level, sizeof level, "%.0f%% (ipct %d)", levels[l] * 100, ipcts[l]);
      else std::snprintf(level, sizeof level, "%.0f%%", levels[l] * 100);
      std::printf("| %s | %s | %d | %s | %s | %s | %s | %.1f, %.1f |\n", names[m], level, n, share(held[0][0], n).c_str(),
                  share(held[0][1], n).c_str(), share(held[1][0], n).c_str(), share(held[1][1], n).c_str(),
                  analyses::quantile(cone[0], 0.5), analyses::quantile(cone[1], 0.5));
    }
  std::printf("\nSeed %ld; %d samples per level (%d at 40 grains, %d at 80, %d at 150), %d replicates each; likelihood "
              "from a classic run of ntrial %d, maxit %d; %.0f s on %s.\n",
              o.seed, 5 * o.sets, o.sets, 3 * o.sets, o.sets, o.replicates, o.ntrial, o.maxit, seconds,
              studies::machine_and_day().c_str());
  return 0;
}
