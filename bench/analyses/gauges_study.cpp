// How the dynamic analysis of the twinned planes compares with the inversion on samples of
// known truth: the angle between each method's sigma 1 (compression axis) and sigma 3
// (tension axis) and the true ones, as medians and 90th percentiles, and how often each
// method's 95% bootstrap cones (the same replicates of the grains for both) hold the true
// axes. Prints a Markdown table; bench/gauges-study.sh puts it into docs/gauges.md.
#include <chrono>
#include <cstdio>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/bootstrap.h"
#include "analyses/dynamic_analysis.h"
#include "analyses/gauge_bootstrap.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "samples/synthetic_sample.h"
#include "study_options.h"

namespace {

using namespace tavrin;

struct Row {
  const char* name;
  double twinned;
  double flipped;
  int ipct;
};

// Per method (0 the inversion, 1 the dynamic analysis): axis errors and whether the 95% cones hold the truth.
struct Outcome {
  double error[2][2];  // [method][sigma 1, sigma 3], degrees
  bool held[2][2];
};

core::Vector3 single(const core::Vec3d& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

Outcome study_one(const Row& row, long seed, const studies::StudyOptions& o, int jobs) {
  analyses::SampleRecipe recipe;
  recipe.grains = 80;
  recipe.noise_deg = 2.0;
  recipe.twinned_fraction = row.twinned;
  recipe.flipped_fraction = row.flipped;
  recipe.seed = seed;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(seed));
  core::InversionSettings settings;
  settings.trials = o.ntrial;
  settings.max_steps = o.maxit;
  settings.ipct = row.ipct;
  settings.seed = analyses::derived_seed(seed, 7);
  const core::InversionResult run = core::invert(s.data, settings);
  analyses::BootstrapSettings b{o.replicates, seed, jobs};
  const analyses::BootstrapResult boot = analyses::bootstrap(s.data, settings, run.optimized.tensor, b);
  const analyses::DynamicAnalysis d = analyses::dynamic_analysis(s.data);
  const analyses::BootstrapResult gauge = analyses::dynamic_analysis_bootstrap(s.data, b, d);

  const core::PrincipalAxes found = core::principal_axes(run.optimized.tensor);
  const core::PrincipalAxes dynamic{single(d.axes[0]), single(d.axes[1]), single(d.axes[2])};
  Outcome out{};
  for (int a = 0; a < 2; ++a) {
    const int k = a == 0 ? 0 : 2;
    out.error[0][a] = analyses::axial_angle_deg(found[k], s.truth_axes[k]);
    out.error[1][a] = analyses::axial_angle_deg(dynamic[k], s.truth_axes[k]);
    out.held[0][a] = out.error[0][a] <= boot.cones[k].half_angle95_deg;
    out.held[1][a] = out.error[1][a] <= gauge.cones[k].half_angle95_deg;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const studies::StudyOptions o = studies::read_options(argc, argv);
  const Row rows[] = {{"40% twinned, none flipped", 0.4, 0.0, 100},
                      {"40% twinned, 5% flipped", 0.4, 0.05, 90},
                      {"15% twinned, none flipped", 0.15, 0.0, 100}};
  const char* methods[2] = {"inversion", "dynamic analysis"};
  std::printf("| sample (80 grains, 2 deg noise) | method | sigma 1 error, median / 90%% (deg) |"
              " sigma 3 error, median / 90%% (deg) | sigma 1 in 95%% cone | sigma 3 in 95%% cone |\n");
  std::printf("|---|---|---|---|---|---|\n");
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    std::vector<double> errors[2][2];
    int held[2][2] = {{0, 0}, {0, 0}};
    for (int k = 0; k < o.sets; ++k) {
      const Outcome out =
          study_one(rows[r], o.seed * 100000 + static_cast<long>(r) * 1000 + k, o, analyses::resolve_jobs(o.jobs));
      for (int m = 0; m < 2; ++m) {
        for (int a = 0; a < 2; ++a) {
          errors[m][a].push_back(out.error[m][a]);
          held[m][a] += out.held[m][a];
        }
      }
    }
    for (int m = 0; m < 2; ++m) {
      std::printf("| %s | %s | %.1f / %.1f | %.1f / %.1f | %d of %d | %d of %d |\n", rows[r].name, methods[m],
                  analyses::quantile(errors[m][0], 0.5), analyses::quantile(errors[m][0], 0.9),
                  analyses::quantile(errors[m][1], 0.5), analyses::quantile(errors[m][1], 0.9), held[m][0], o.sets,
                  held[m][1], o.sets);
    }
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\n%d samples per row, %d replicates each, ntrial %d, maxit %d; %.0f s on %s.\n", o.sets, o.replicates,
              o.ntrial, o.maxit, seconds, studies::machine_and_day().c_str());
  return 0;
}
