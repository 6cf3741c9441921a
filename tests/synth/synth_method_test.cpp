// Known stress in, known stress out: data made from a chosen tensor are inverted by the
// program's whole run, and the optimised solution of the report is compared with the
// tensor. The errors reached are printed case by case.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "synth/axes.h"
#include "synth_fixture.h"

namespace tavrin::synth {
namespace {

using testing::Found;

struct MethodCase {
  const char* sigma1;
  const char* sigma3;
  const char* ratio;
};

// Oblique, Andersonian (horizontal and vertical axes) and steep tensors, with ratios away
// from 0 and 1, where sigma 2 is not nearly equal to sigma 3 or to sigma 1.
const MethodCase kTensors[] = {
    {"300/45", "37/7", "0.6"}, {"90/0", "0/0", "0.5"}, {"0/90", "90/0", "0.3"}, {"10/70", "143.2/14", "0.5"}};
const char* const kSeeds[] = {"1", "2", "3"};

struct Errors {
  double sigma1, sigma3, ratio, misfit;
};

Errors invert_and_compare(const Options& o) {
  testing::ScratchDir dir;
  Options where = o;
  where.out_dir = dir.str();
  const SynthSet set = synthesize(where);
  write_set(where, set);
  const Found f = testing::invert(dir.str());
  Errors e;
  e.sigma1 = line_angle_deg(axis_from_azimuth_plunge(f.az[0], f.pl[0]), set.tensor.sigma1);
  e.sigma3 = line_angle_deg(axis_from_azimuth_plunge(f.az[2], f.pl[2]), set.tensor.sigma3);
  e.ratio = std::fabs(f.ratio - set.tensor.ratio);
  e.misfit = f.misfit;
  return e;
}

void print(const char* what, const MethodCase& c, const char* seed, const Errors& e) {
  std::printf("%s sigma1 %-8s sigma3 %-9s R %s seed %s: sigma 1 off %.1f deg, sigma 3 off %.1f deg, R off %.3f, misfit %.2f\n",
              what, c.sigma1, c.sigma3, c.ratio, seed, e.sigma1, e.sigma3, e.ratio, e.misfit);
}

TEST(SynthMethod, CleanDataGiveTheTensorBackWithMisfitZero) {
  for (const auto& c : kTensors) {
    for (const char* seed : kSeeds) {
      const Options o = testing::options_of({"--sigma1", c.sigma1, "--sigma3", c.sigma3, "--ratio", c.ratio,
                                             "--grains", "100", "--seed", seed, "--out", "unused"});
      const Errors e = invert_and_compare(o);
      print("clean", c, seed, e);
      EXPECT_LE(e.sigma1, 10.0) << c.sigma1 << " seed " << seed;
      EXPECT_LE(e.sigma3, 10.0) << c.sigma1 << " seed " << seed;
      EXPECT_LE(e.ratio, 0.15) << c.sigma1 << " seed " << seed;
      EXPECT_EQ(e.misfit, 0.0) << c.sigma1 << " seed " << seed;
    }
  }
}

TEST(SynthMethod, TwoGroupsWithTwoDegreesOfNoiseStillFindSigma1) {
  for (const auto& c : kTensors) {
    for (const char* seed : kSeeds) {
      const Options o = testing::options_of({"--sigma1", c.sigma1, "--sigma3", c.sigma3, "--ratio", c.ratio,
                                             "--grains", "100", "--groups", "2", "--noise", "2", "--seed", seed,
                                             "--out", "unused"});
      const Errors e = invert_and_compare(o);
      print("noisy", c, seed, e);
      EXPECT_LE(e.sigma1, 15.0) << c.sigma1 << " seed " << seed;
    }
  }
}

// In reduced units sigma 1 - sigma 3 is 1, so the threshold tau_c found scales the
// critical resolved shear stress to the differential stress: CRSS / tau_c. On clean data
// the true threshold lies between the lowest twinned and the highest untwinned plane of
// the true tensor; the differential stress found must come within 15% of CRSS over it.
TEST(SynthMethod, ThresholdGivesTheDifferentialStressOfTheTensor) {
  constexpr double kCrssMpa = 10.0;
  for (const auto& c : kTensors) {
    testing::ScratchDir dir;
    Options o = testing::options_of({"--sigma1", c.sigma1, "--sigma3", c.sigma3, "--ratio", c.ratio, "--grains",
                                     "100", "--ntrial", "5000", "--seed", "4", "--out", "unused"});
    o.out_dir = dir.str();
    const SynthSet set = synthesize(o);
    write_set(o, set);
    float lowest_twinned = 1.0f, highest_untwinned = -1.0f;
    for (const SynthPlane& p : set.planes) {
      if (p.twinned) lowest_twinned = std::min(lowest_twinned, p.tau);
      if (!p.twinned) highest_untwinned = std::max(highest_untwinned, p.tau);
    }
    const double true_threshold = 0.5 * (lowest_twinned + highest_untwinned);
    const testing::Found f = testing::invert(dir.str());
    ASSERT_GT(f.threshold, 0.0) << c.sigma1;
    const double found_mpa = kCrssMpa / f.threshold;
    const double true_mpa = kCrssMpa / true_threshold;
    std::printf("sigma1 %-8s: tau_c %.4f (true %.4f), differential stress %.1f MPa (true %.1f MPa)\n", c.sigma1,
                f.threshold, true_threshold, found_mpa, true_mpa);
    EXPECT_NEAR(found_mpa / true_mpa, 1.0, 0.15) << c.sigma1;
  }
}

}  // namespace
}  // namespace tavrin::synth
