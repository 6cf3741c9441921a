// Do the bootstrap cones hold the truth as often as they claim? On samples of known
// truth, the share of samples whose true sigma 1, 2, 3 lie within the 68% and 95%
// cones about the run's estimate, and whose true R lies within the R intervals.
// Prints a Markdown table; bench/coverage-study.sh puts it into docs/confidence.md.
#include <chrono>
#include <cstdio>
#include <vector>

#include "analyses/axial_statistics.h"
#include "analyses/bootstrap.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "samples/synthetic_sample.h"
#include "study_options.h"

namespace {

using namespace tavrin;

// One table row: the share of planes misclassified in each sample, its grain count, its
// measurement error in degrees, and the ipct that both the run and its bootstrap use.
struct Row {
  double flipped;
  int grains;
  double noise_deg;
  int ipct;
};

// One sample's result: whether each true axis (sigma 1, 2, 3 by index) and the true R fell within
// the 68% and 95% cones or intervals, the 95% half-angle of each axis's cone, and how many
// bootstrap replicates failed (main sums these for its footer).
struct Outcome {
  bool in68[3], in95[3], ratio68, ratio95;
  double cone95[3];
  int failed;
};

// The sample and its true tensor both come from seed. The inversion draws from derived_seed(seed,
// 7), and the bootstrap gets seed itself. The bootstrap reuses the run's settings and is centred
// on the run's optimized tensor, so its cones are judged about that estimate.
Outcome study_one(const Row& row, long seed, const studies::StudyOptions& o, int jobs) {
  analyses::SampleRecipe recipe;
  recipe.grains = row.grains;
  recipe.flipped_fraction = row.flipped;
  recipe.noise_deg = row.noise_deg;
  recipe.seed = seed;
  const analyses::SyntheticSample s = analyses::make_sample(recipe, analyses::random_tensor(seed));
  core::InversionSettings settings;
  settings.trials = o.ntrial;
  settings.max_steps = o.maxit;
  settings.ipct = row.ipct;
  settings.seed = analyses::derived_seed(seed, 7);
  const core::InversionResult run = core::invert(s.data, settings);
  analyses::BootstrapSettings b;
  b.replicates = o.replicates;
  b.seed = seed;
  b.jobs = jobs;
  const analyses::BootstrapResult boot = analyses::bootstrap(s.data, settings, run.optimized.tensor, b);
  const core::PrincipalAxes found = core::principal_axes(run.optimized.tensor);
  Outcome out{};
  for (int k = 0; k < 3; ++k) {
    // A cone holds the truth when the axial angle between the found axis and the true one is no
    // larger than the cone's half-angle.
    const double miss = analyses::axial_angle_deg(found[k], s.truth_axes[k]);
    out.in68[k] = miss <= boot.cones[k].half_angle68_deg;
    out.in95[k] = miss <= boot.cones[k].half_angle95_deg;
    out.cone95[k] = boot.cones[k].half_angle95_deg;
  }
  const double r = s.truth.ratio();
  // The R intervals are closed at both ends, so a true R equal to a bound counts as held.
  out.ratio68 = r >= boot.ratio68.low && r <= boot.ratio68.high;
  out.ratio95 = r >= boot.ratio95.low && r <= boot.ratio95.high;
  out.failed = boot.failed;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const studies::StudyOptions o = studies::read_options(argc, argv);
  std::vector<Row> rows;
  // Six rows are built: for each of 20, 80 and 150 grains, one clean row at ipct 100 and one with
  // 5% flipped at ipct 90, all at 2 degrees of noise.
  for (int g : {20, 80, 150}) {
    rows.push_back(Row{0.0, g, 2.0, 100});
    rows.push_back(Row{0.05, g, 2.0, 90});
  }
  std::printf("| flipped | grains | noise (deg) | ipct | sigma 1, 2, 3 in 68%% cone | sigma 1, 2, 3 in 95%% cone |"
              " R in 68%% / 95%% interval | median 95%% cone of sigma 1, 2, 3 (deg) |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  const auto start = std::chrono::steady_clock::now();
  int failed = 0;
  // Sample seeds are o.seed * 100000 + r * 1000 + k. For example, seed 1, row 2, sample 5 gives
  // 102005, and seeds stay distinct while sets is under 1000.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int in68[3] = {0, 0, 0}, in95[3] = {0, 0, 0}, ratio68 = 0, ratio95 = 0;
    std::vector<double> cones[3];
    for (int k = 0; k < o.sets; ++k) {
      // The replicates are the parallel work; samples go one after the other.
      const Outcome out = study_one(rows[r], o.seed * 100000 + static_cast<long>(r) * 1000 + k, o,
                                    analyses::resolve_jobs(o.jobs));
      for (int a = 0; a < 3; ++a) {
        // Each bool adds 0 or 1, so these are counts out of o.sets.
        in68[a] += out.in68[a];
        in95[a] += out.in95[a];
        cones[a].push_back(out.cone95[a]);
      }
      ratio68 += out.ratio68;
      ratio95 += out.ratio95;
      failed += out.failed;
    }
    const Row& w = rows[r];
    std::printf("| %.0f%% | %d | %.0f | %d | %d, %d, %d of %d | %d, %d, %d of %d | %d / %d of %d | %.1f, %.1f, %.1f |\n",
                w.flipped * 100.0, w.grains, w.noise_deg, w.ipct, in68[0], in68[1], in68[2], o.sets, in95[0], in95[1],
                in95[2], o.sets, ratio68, ratio95, o.sets, analyses::quantile(cones[0], 0.5),
                analyses::quantile(cones[1], 0.5), analyses::quantile(cones[2], 0.5));
    // Each row is flushed as soon as it is printed, so a long run shows its finished rows before
    // it ends.
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\n%d samples per row, %d replicates each, ntrial %d, maxit %d; %d replicates failed; %.0f s on %s.\n",
              o.sets, o.replicates, o.ntrial, o.maxit, failed, seconds, studies::machine_and_day().c_str());
  return 0;
}
