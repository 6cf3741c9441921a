// Two deformation events on samples of known truth made by tavrin-synth's own generator:
// how far the two tensors separated from the data lie from the two they were made from,
// and how often the criterion asks for a second tensor, on two-event and one-event data.
// Each sample is read both by the successive separation and by the likelihood mixture
// started from its pairs, one row each.
// Prints a Markdown table; bench/two-events-study.sh puts it into docs/two-events.md.
// Each sample's counts of unexplained planes and scores go to standard error.
//
//   two_events_study [--sets N] [--ntrial N] [--maxit N] [--jobs N] [--seed N]
#include <stdlib.h>

#include "core/misfit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyses/axial_statistics.h"
#include "samples/synthetic_sample.h"
#include "analyses/likelihood_mixture.h"
#include "analyses/two_tensors.h"
#include "core/stress_tensor.h"
#include "synth/generator.h"
#include "synth/program_reading.h"
#include "synth_app/synth_options.h"
#include "../analyses/study_options.h"

namespace {

using namespace tavrin;

// One line of the table: the label shown, whether the data come from two events, the events model
// handed to the generator (not passed on for one-event rows, and printed as "-"), and the fraction
// given as --flip.
struct Row {
  const char* label;
  bool two_events;
  synth::EventsModel model;
  double flip;
};

// A tensor as the AZ/PL words of the synthetic-data tool (sigma 1, sigma 3) and R.
struct Words {
  // Each axis as "azimuth/plunge" with four decimals, and R with four decimals, all as text for
  // the generator's command line.
  std::string sigma1, sigma3, ratio;
};

std::string axis_words(const core::Vector3& v) {
  const core::AxisOrientation o = core::orientation(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f/%.4f", o.azimuth_deg, o.plunge_deg);
  return buf;
}

// Index 0 of the principal axes is sigma 1 and index 2 is sigma 3; sigma 2 is not passed, since
// the command line takes only sigma 1, sigma 3 and R.
Words words_of(const core::StressParameters& t) {
  const core::PrincipalAxes a = core::principal_axes(t);
  char r[32];
  std::snprintf(r, sizeof r, "%.4f", t.ratio());
  return {axis_words(a[0]), axis_words(a[2]), r};
}

// Two random tensors whose sigma 1 axes lie at least 45 degrees apart.
std::pair<core::StressParameters, core::StressParameters> two_tensors(long seed) {
  const core::StressParameters a = analyses::random_tensor(seed);
  // Draws the second tensor from seeds seed * 7919 + 1, + 2, ... until its sigma 1 axis is at
  // least 45 degrees from the first's. The loop has no other exit, and a given seed always yields
  // the same pair.
  for (long k = 1;; ++k) {
    const core::StressParameters b = analyses::random_tensor(seed * 7919 + k);
    if (analyses::axial_angle_deg(core::principal_axes(a)[0], core::principal_axes(b)[0]) >= 45.0) return {a, b};
  }
}

struct Sample {
  core::TwinDataSet data;
  std::vector<core::PrincipalAxes> truth;
  std::vector<float> ratio;
  std::vector<core::StressParameters> tensors;
};

// Builds a tavrin-synth command line, synthesizes the set, writes its data file to the scratch
// folder and reads it back as the program reads it, so the planes carry the rounding of the file's
// text.
Sample make(const Row& row, long seed, const std::string& scratch) {
  const auto [a, b] = two_tensors(seed);
  const Words wa = words_of(a), wb = words_of(b);
  const std::string flip = std::to_string(row.flip), seed_text = std::to_string(seed);
  std::vector<const char*> argv = {"tavrin-synth", "--sigma1", wa.sigma1.c_str(), "--sigma3", wa.sigma3.c_str(),
                                   "--ratio", wa.ratio.c_str(), "--grains", "80", "--noise", "2", "--flip",
                                   flip.c_str(), "--seed", seed_text.c_str(), "--out", "unused"};
  // Only two-event rows pass the second tensor and the events model. One-event rows still draw b,
  // which keeps both rows' seeds in step.
  if (row.two_events) {
    argv.insert(argv.end(), {"--sigma1-b", wb.sigma1.c_str(), "--sigma3-b", wb.sigma3.c_str(), "--ratio-b",
                             wb.ratio.c_str(), "--events-model",
                             row.model == synth::EventsModel::Both ? "both" : "populations"});
  }
  const synth::SynthSet set = synth::synthesize(synth_app::parse_options(static_cast<int>(argv.size()), argv.data()).options);
  const std::string path = scratch + "/DATA";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read back.
  std::ofstream(path, std::ios::binary) << set.data;
  Sample s;
  std::size_t i = 0;
  // i walks set.planes in step with the planes read back. This relies on both lists having the
  // same order and count. Grains are made to count from 1.
  for (const synth::ProgramPlane& p : synth::read_as_program(path, nullptr)) {
    core::TwinPlane plane;
    plane.grain = set.planes[i++].grain + 1;
    plane.identifier = p.id;
    plane.twinned = p.itw > 0;
    plane.pole = p.pole;
    plane.glide = p.glide;
    s.data.add(plane);
  }
  // tensors always holds both drawn tensors. truth and ratio hold only those that made the data:
  // one entry on one-event rows, two on two-event rows.
  s.tensors = {a, b};
  s.truth.push_back(core::principal_axes(a));
  s.ratio.push_back(a.ratio());
  if (row.two_events) {
    s.truth.push_back(core::principal_axes(b));
    s.ratio.push_back(b.ratio());
  }
  return s;
}

// The axial angle between the k-th principal axes: k = 0 compares sigma 1, k = 2 sigma 3.
double angle(const core::PrincipalAxes& x, const core::PrincipalAxes& y, int k) {
  return analyses::axial_angle_deg(x[static_cast<std::size_t>(k)], y[static_cast<std::size_t>(k)]);
}

// Median and 90th percentile with one decimal, for example "3.2 / 7.9".
std::string spread(const std::vector<double>& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f / %.1f", analyses::quantile(v, 0.5), analyses::quantile(v, 0.9));
  return buf;
}

// One method's figures over a row's samples.
struct Tally {
  // s1, s3 and ratio hold per-tensor errors of matched pairs. single holds one tensor's sigma 1
  // angle to the nearer truth. two counts samples judged to need two tensors, and shared_model
  // counts pairs taken under the shared-grains model.
  std::vector<double> s1, s3, ratio, single, unexplained_one, unexplained_two;
  int two = 0, shared_model = 0;

  // A pair found (empty: none), matched to the true ones by the smaller sum of errors.
  void add_pair(const Sample& s, const std::vector<core::StressParameters>& found) {
    // With no pair, each axis error is entered twice at 90 degrees, but nothing goes into ratio,
    // so the R median covers only samples where a pair was found.
    if (found.size() < 2) {
      // No second tensor: count both as missed by the most an axis can miss.
      for (int t = 0; t < 2; ++t) {
        s1.push_back(90.0);
        s3.push_back(90.0);
      }
      return;
    }
    // Both ways of pairing found with true tensors are scored by summed sigma 1 and sigma 3
    // errors. With kept 20 and swapped 150, found t goes to truth t; on a tie the pairing is kept.
    const core::PrincipalAxes f[2] = {core::principal_axes(found[0]), core::principal_axes(found[1])};
    const double kept = angle(f[0], s.truth[0], 0) + angle(f[0], s.truth[0], 2) + angle(f[1], s.truth[1], 0) +
                        angle(f[1], s.truth[1], 2);
    const double swapped = angle(f[0], s.truth[1], 0) + angle(f[0], s.truth[1], 2) + angle(f[1], s.truth[0], 0) +
                           angle(f[1], s.truth[0], 2);
    for (int t = 0; t < 2; ++t) {
      const int truth = swapped < kept ? 1 - t : t;
      s1.push_back(angle(f[t], s.truth[static_cast<std::size_t>(truth)], 0));
      s3.push_back(angle(f[t], s.truth[static_cast<std::size_t>(truth)], 2));
      ratio.push_back(std::fabs(found[static_cast<std::size_t>(t)].ratio() - s.ratio[static_cast<std::size_t>(truth)]));
    }
  }

  void add_single(const Sample& s, const core::StressParameters& one_tensor) {
    const core::PrincipalAxes one = core::principal_axes(one_tensor);
    // Starts at 90, the largest axial angle, and takes the least over the one or two true tensors.
    double nearer = 90.0;
    for (const auto& t : s.truth) nearer = std::min(nearer, angle(one, t, 0));
    single.push_back(nearer);
  }

  void print(const Row& row, const char* method, int sets) const {
    // The model and error columns show "-" on one-event rows. The R median is cut to four
    // characters: 0.031234 prints as "0.03".
    const char* model = !row.two_events ? "-" : row.model == synth::EventsModel::Both ? "both" : "populations";
    char counts[64];
    std::snprintf(counts, sizeof counts, "%.0f / %.0f", analyses::quantile(unexplained_one, 0.5),
                  analyses::quantile(unexplained_two, 0.5));
    std::printf("| %s | %s | %s | %s | %s | %s | %.1f | %d of %d | %d / %d | %s |\n", row.label, model, method,
                row.two_events ? spread(s1).c_str() : "-", row.two_events ? spread(s3).c_str() : "-",
                row.two_events ? std::to_string(analyses::quantile(ratio, 0.5)).substr(0, 4).c_str() : "-",
                analyses::quantile(single, 0.5), two, sets, shared_model, sets - shared_model, counts);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const studies::StudyOptions o = studies::read_options(argc, argv);
  const std::string scratch = studies::scratch_folder("two-events-study");
  const Row rows[] = {
      {"40 + 40 grains, two events, 2 deg noise", true, synth::EventsModel::Both, 0.0},
      {"40 + 40 grains, two events, 2 deg noise", true, synth::EventsModel::Populations, 0.0},
      {"80 grains, one event, 2 deg noise, 5% misclassified", false, synth::EventsModel::Both, 0.05},
      {"80 grains, two events, 2 deg noise, 5% misclassified", true, synth::EventsModel::Both, 0.05},
      {"80 grains, two events, 2 deg noise, 5% misclassified", true, synth::EventsModel::Populations, 0.05},
  };
  std::printf("| data | model | method | sigma 1 error (deg), median / 90%% | sigma 3 error (deg), median / 90%% |"
              " R error, median | one tensor: sigma 1 to the nearer truth (deg), median |"
              " criterion answers two | model of the pair: both / populations | planes unexplained by one / two tensors, median |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    const Row& row = rows[r];
    Tally separation, mixture;
    for (int k = 0; k < o.sets; ++k) {
      // Rows 0 and 1 share one block of seeds and rows 2 to 4 another, so rows differing only in
      // model see the same samples. For example, seed 1, row 3, sample 5 gives 100000 + 1000 + 5 =
      // 101005.
      const long seed = o.seed * 100000 + static_cast<long>(r < 2 ? 0 : 1) * 1000 + k;
      const Sample s = make(row, seed, scratch);
      core::InversionSettings settings;
      settings.trials = o.ntrial;
      settings.max_steps = o.maxit;
      settings.ipct = 90;
      // Always odd, from 1 to 999: 101005 % 500 = 5 gives 11.
      settings.seed = static_cast<std::int32_t>(2 * (seed % 500) + 1);
      // The separation asked for two tensors, and the mixture started from its pairs.
      const analyses::LikelihoodTensors both =
          analyses::likelihood_tensors(s.data, settings, analyses::TensorsWanted::Two, o.jobs);
      const analyses::TensorsResult& found = both.separation;
      // Without a shared-grains fit the mixture has no pair to start from, and the whole study
      // ends with status 1.
      if (!both.shared) {
        std::fprintf(stderr, "row %zu seed %ld: no pair to start the mixture from\n", r, seed);
        return 1;
      }
      const analyses::MixtureFit& pair = analyses::better_mixture(both);
      // The mixture asks for two tensors only when the better pair scores below the single tensor.
      const bool mixture_two = pair.score < both.score_single;
      separation.two += found.verdict->tensors == 2;
      separation.shared_model += found.model == analyses::EventsModel::SharedGrains;
      mixture.two += mixture_two;
      mixture.shared_model += pair.model == core::MixtureModel::SharedGrains;
      {
        const auto& v = *found.verdict;
        std::fprintf(stderr, "row %zu seed %ld: unexplained (score) one %d (%.1f) shared %d (%.1f) populations %d (%.1f) -> %d\n", r, seed,
                     v.unexplained_one, v.score_one, v.unexplained_shared, v.score_shared, v.unexplained_populations,
                     v.score_populations, v.tensors);
        std::fprintf(stderr, "  mixture: log-likelihood (score) one %.1f (%.1f) shared %.1f (%.1f) populations %.1f (%.1f) -> %d\n",
                     both.single.log_likelihood, both.score_single, both.shared->log_likelihood, both.shared->score,
                     both.populations->log_likelihood, both.populations->score, mixture_two ? 2 : 1);
      }
      // Shear stresses of the true tensors, one vector per tensor. The buffer is padded by 16 for
      // the evaluator's wide rows, then cut to the plane count. A needed count of 0 serves because
      // only shear_stresses is called.
      if (row.two_events) {
        std::vector<std::vector<float>> sh;
        for (const auto& t : s.tensors) {
          std::vector<float> tau(s.data.size() + 16);
          core::MisfitEvaluator(s.data, 0).shear_stresses(t, tau.data());
          tau.resize(s.data.size());
          sh.push_back(tau);
        }
        std::fprintf(stderr, "  the true pair leaves %d unexplained when both act on every grain\n",
                     analyses::fewest_unexplained(s.data, sh));
      }
      separation.unexplained_one.push_back(found.verdict->unexplained_one);
      // The separation's two-tensor count is taken under the model it chose for its pair.
      separation.unexplained_two.push_back(found.model == analyses::EventsModel::SharedGrains
                                               ? found.verdict->unexplained_shared
                                               : found.verdict->unexplained_populations);
      mixture.unexplained_one.push_back(both.unexplained_one);
      mixture.unexplained_two.push_back(both.unexplained_two);
      separation.add_single(s, found.single.optimized.tensor);
      mixture.add_single(s, both.single.solution.tensor);
      // One-event rows have no true pair to match, so s1, s3 and ratio stay empty for them.
      if (!row.two_events) continue;
      std::vector<core::StressParameters> separated;
      for (const analyses::TensorFit& t : found.tensors) separated.push_back(t.solution.tensor);
      separation.add_pair(s, separated);
      mixture.add_pair(s, {pair.solutions[0].tensor, pair.solutions[1].tensor});
    }
    separation.print(row, "separation", o.sets);
    mixture.print(row, "likelihood mixture", o.sets);
    std::fflush(stdout);
  }
  // Wall time over all rows and samples, printed below the table.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\n%d samples per row, ipct 90, ntrial %d, maxit %d; %.0f s on %s.\n", o.sets, o.ntrial, o.maxit, seconds,
              studies::machine_and_day().c_str());
  std::filesystem::remove_all(scratch);
  return 0;
}
