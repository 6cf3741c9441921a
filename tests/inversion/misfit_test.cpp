// The misfit: shear stress of the reduced tensor on known planes, the bins of the sort,
// the order of equal values, the threshold walk and its function value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "inversion/bin_sort.h"
#include "inversion/misfit.h"
#include "stage_files.h"

namespace tavrin::inversion {
namespace {

using testing::StageRun;
using testing::with_sentinels;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kA = std::sqrt(0.5f);

// Loads shear stresses in plane order with their twin states and sorts them.
float sort_walk(RunState& s, const std::vector<float>& tau, const std::vector<int>& itw, int nmcrit) {
  s.dat.ndat = static_cast<int>(tau.size());
  s.dat.nmcrit = nmcrit;
  for (std::size_t i = 0; i < tau.size(); ++i) {
    s.fon.tau[i + 1] = tau[i];
    s.fonso.itw[i + 1] = itw.empty() ? 1 : itw[i];
  }
  float f = -99.0f;
  TRI(s, f);
  return f;
}

std::vector<int> order(const RunState& s) {
  return std::vector<int>(s.fon.itau.begin() + 1, s.fon.itau.begin() + 1 + s.dat.ndat);
}

// --- The bins --------------------------------------------------------------------------

struct BinCase {
  float t;
  int bin;
};

class BinLimits : public ::testing::TestWithParam<BinCase> {};

TEST_P(BinLimits, ValueLandsInItsBin) {
  EXPECT_EQ(sort_bin(GetParam().t), GetParam().bin) << "t=" << GetParam().t;
  // The bin sort itself files the value there.
  StageRun run;
  run.s.fon.tau[1] = GetParam().t;
  sort_by_bins(run.s, 1);
  for (int b = 1; b <= SortBins::kBins; ++b)
    EXPECT_EQ(run.s.bins.count[b], b == GetParam().bin ? 1 : 0) << "t=" << GetParam().t << " bin " << b;
}

INSTANTIATE_TEST_SUITE_P(
    Misfit, BinLimits,
    ::testing::Values(BinCase{0.45f, 1}, BinCase{0.35f, 2}, BinCase{0.25f, 3}, BinCase{0.15f, 4},
                      BinCase{0.1001f, 4},                                     // exactly one width
                      BinCase{std::nextafter(0.1001f, 0.0f), 5}, BinCase{0.05f, 5},
                      BinCase{1e-30f, 5}, BinCase{0.0f, 6}, BinCase{-0.0f, 6}, BinCase{-0.05f, 6},
                      BinCase{std::nextafter(-0.1001f, 0.0f), 6}, BinCase{-0.1001f, 7},
                      BinCase{-0.15f, 7}, BinCase{-0.25f, 8}, BinCase{-0.35f, 9}, BinCase{-0.45f, 10},
                      // R far outside 0 .. 1: quotients past any 32-bit count, infinities, NaN.
                      BinCase{3.0e9f, 1}, BinCase{-3.0e9f, 10}, BinCase{kInf, 1}, BinCase{-kInf, 10},
                      BinCase{kNaN, 1}));

// --- Order of the sorted list ------------------------------------------------------------

struct OrderCase {
  const char* name;
  std::vector<float> tau;
  std::vector<int> itau;
};

class SortOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortOrder, PlanesComeOutInThisOrder) {
  StageRun run;
  sort_walk(run.s, GetParam().tau, {}, 1);
  EXPECT_EQ(order(run.s), GetParam().itau);
  for (int k = 1; k <= run.s.dat.ndat; ++k)
    EXPECT_EQ(run.s.fon.tau[k], GetParam().tau[run.s.fon.itau[k] - 1]) << "rank " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Misfit, SortOrder,
    ::testing::Values(
        OrderCase{"AcrossBins", {-0.3f, 0.45f, 0.05f, -0.05f, 0.25f}, {2, 5, 3, 4, 1}},
        OrderCase{"TwoEqualAloneReverse", {0.15f, 0.15f}, {2, 1}},
        OrderCase{"ThreeEqualReverse", {0.15f, 0.15f, 0.15f}, {3, 2, 1}},
        // The exchange with the larger 0.18 moves plane 1 behind plane 3.
        OrderCase{"EqualAmongOthers", {0.15f, 0.18f, 0.15f, 0.12f}, {2, 3, 1, 4}},
        OrderCase{"ZeroAndNegativeZero", {0.0f, -0.0f}, {2, 1}},
        OrderCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The walk to the threshold -------------------------------------------------------------

struct WalkCase {
  const char* name;
  std::vector<float> tau;
  std::vector<int> itw;
  int nmcrit;
  float tauc_before;
  float f;
  int nrank;
  float tauc;
};

class ThresholdWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ThresholdWalk, FunctionValueRankAndThreshold) {
  const WalkCase& c = GetParam();
  StageRun run;
  run.s.mor.tauc = c.tauc_before;
  const float f = sort_walk(run.s, c.tau, c.itw, c.nmcrit);
  EXPECT_EQ(f, c.f);
  EXPECT_EQ(run.s.dat.nrank, c.nrank);
  EXPECT_EQ(run.s.mor.tauc, c.tauc);
}

// Planes: 0.375 untwinned, 0.25 twinned, 0.125 untwinned, 0.0625 twinned, -0.125 untwinned.
const std::vector<float> kFive{0.375f, 0.25f, 0.125f, 0.0625f, -0.125f};
const std::vector<int> kFiveTw{-1, 1, -1, 1, -1};

INSTANTIATE_TEST_SUITE_P(
    Misfit, ThresholdWalk,
    ::testing::Values(
        // Two twinned planes needed: the stop is the second, two untwinned planes above it.
        WalkCase{"SecondTwinnedPlane", kFive, kFiveTw, 2, 0.0f, 0.375f, 4, 0.0625f},
        WalkCase{"FirstTwinnedPlane", kFive, kFiveTw, 1, 0.0f, 0.125f, 2, 0.25f},
        WalkCase{"NmcritZeroActsAsOne", kFive, kFiveTw, 0, 0.0f, 0.125f, 2, 0.25f},
        // More twinned planes asked for than there are: no stop, the old threshold stays
        // and is still subtracted once per untwinned plane.
        WalkCase{"NoStopKeepsZeroThreshold", kFive, kFiveTw, 3, 0.0f, 0.375f, 5, 0.0f},
        WalkCase{"NoStopKeepsOldThreshold", kFive, kFiveTw, 3, 0.5f, -1.125f, 5, 0.5f},
        WalkCase{"NoTwinnedPlane", {0.25f, -0.125f}, {-1, -1}, 1, 0.0f, 0.125f, 2, 0.0f},
        // Equal shear stresses alone in their bin come out in reverse plane order: the
        // untwinned plane equal to the threshold lies above it and adds nothing...
        WalkCase{"UntwinnedEqualAbove", {0.25f, 0.25f, 0.125f}, {1, -1, 1}, 1, 0.0f, 0.0f, 2, 0.25f},
        // ...or, planes swapped, lies below it: same value, another rank.
        WalkCase{"UntwinnedEqualBelow", {0.25f, 0.25f, 0.125f}, {-1, 1, 1}, 1, 0.0f, 0.0f, 1, 0.25f},
        WalkCase{"NoPlane", {}, {}, 0, 0.5f, 0.0f, 0, 0.5f},
        // A twinned plane above the stop adds nothing to the sum, whatever its value.
        WalkCase{"TwinnedInfinityAddsNothing", {kInf, 0.25f, 0.125f}, {1, -1, 1}, 2, 0.0f, 0.125f, 3, 0.125f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Shear stress of the reduced tensor ------------------------------------------------------

struct StressCase {
  const char* name;
  float e1, e2, e3, r;
  float pole[3], glide[3];
  float tau;
};

class ShearStress : public ::testing::TestWithParam<StressCase> {};

TEST_P(ShearStress, OfOnePlane) {
  const StressCase& c = GetParam();
  StageRun run;
  run.s.dat.ndat = 1;
  for (int k = 1; k <= 3; ++k) {
    run.s.fat.pole(1, k) = c.pole[k - 1];
    run.s.fat.glide(1, k) = c.glide[k - 1];
  }
  ParamVector x;
  x(1) = c.e1;
  x(2) = c.e2;
  x(3) = c.e3;
  x(4) = c.r;
  shear_stresses(run.s, x);
  EXPECT_NEAR(run.s.fon.tau[1], c.tau, 2e-6f);
}

// With all angles 0, sigma 1 lies along x (east), sigma 2 along y, sigma 3 along z; the
// shear stress is -P1 Q1 - R P2 Q2 (s3 - s1 = 1).
INSTANTIATE_TEST_SUITE_P(
    Misfit, ShearStress,
    ::testing::Values(
        // Plane at 45 degrees between sigma 1 and sigma 3 carries the largest shear
        // stress, half the difference, whatever R; the sense follows the glide direction.
        StressCase{"Sigma13PlaneR0", 0, 0, 0, 0.0f, {kA, 0, kA}, {-kA, 0, kA}, 0.5f},
        StressCase{"Sigma13PlaneR1", 0, 0, 0, 1.0f, {kA, 0, kA}, {-kA, 0, kA}, 0.5f},
        StressCase{"Sigma13PlaneR2", 0, 0, 0, 2.0f, {kA, 0, kA}, {-kA, 0, kA}, 0.5f},
        StressCase{"Sigma13PlaneReversed", 0, 0, 0, 0.3f, {kA, 0, kA}, {kA, 0, -kA}, -0.5f},
        // Between sigma 2 and sigma 3 the shear stress is R/2, also for R outside 0 .. 1.
        StressCase{"Sigma23PlaneR03", 0, 0, 0, 0.3f, {0, kA, kA}, {0, -kA, kA}, 0.15f},
        StressCase{"Sigma23PlaneR2", 0, 0, 0, 2.0f, {0, kA, kA}, {0, -kA, kA}, 1.0f},
        StressCase{"Sigma23PlaneRm1", 0, 0, 0, -1.0f, {0, kA, kA}, {0, -kA, kA}, -0.5f},
        // Between sigma 1 and sigma 2: (1 - R)/2, nothing when R = 1.
        StressCase{"Sigma12PlaneR0", 0, 0, 0, 0.0f, {kA, kA, 0}, {-kA, kA, 0}, 0.5f},
        StressCase{"Sigma12PlaneR1", 0, 0, 0, 1.0f, {kA, kA, 0}, {-kA, kA, 0}, 0.0f},
        // First angle pi/2: sigma 1 turns to -y (the first column of the matrix is
        // principal axis 1), and the plane between y and z now feels sigma 1 and sigma 3.
        StressCase{"TurnedSigma1", 1.5707964f, 0, 0, 0.3f, {0, kA, kA}, {0, -kA, kA}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A whole evaluation on many planes ---------------------------------------------------

// Planes of random orientation with random twin states.
void random_planes(RunState& s, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> g;
  for (int i = 1; i <= n; ++i) {
    float p[3] = {g(gen), g(gen), g(gen)};
    float q[3] = {g(gen), g(gen), g(gen)};
    const float pl = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (float& v : p) v /= pl;
    const float d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    for (int k = 0; k < 3; ++k) q[k] -= d * p[k];
    const float ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    for (int k = 1; k <= 3; ++k) {
      s.fat.pole(i, k) = p[k - 1];
      s.fat.glide(i, k) = q[k - 1] / ql;
    }
    s.fonso.itw[i] = (gen() % 3 == 0) ? 1 : -1;
  }
  s.dat.ndat = n;
}

TEST(Misfit, SortsEveryPlaneOnceInDecreasingOrder) {
  for (float r : {0.3f, 3.0f, -2.0f}) {  // R outside 0 .. 1 fills the end bins
    StageRun run;
    random_planes(run.s, kMaxPlanes, 7);
    run.s.dat.nmcrit = 40;
    ParamVector x;
    x(1) = 0.4f;
    x(2) = 1.1f;
    x(3) = -2.0f;
    x(4) = r;
    shear_stresses(run.s, x);
    const auto unsorted = run.s.fon.tau;
    float f = 0.0f;
    DIF(run.s, x, f);
    std::vector<int> seen(kMaxPlanes + 1, 0);
    for (int k = 1; k <= kMaxPlanes; ++k) {
      const int p = run.s.fon.itau[k];
      ASSERT_GE(p, 1);
      ASSERT_LE(p, kMaxPlanes);
      ++seen[p];
      EXPECT_EQ(run.s.fon.tau[k], unsorted[p]);
      if (k > 1) {
        EXPECT_GE(run.s.fon.tau[k - 1], run.s.fon.tau[k]) << "R=" << r << " rank " << k;
      }
    }
    for (int p = 1; p <= kMaxPlanes; ++p) EXPECT_EQ(seen[p], 1) << "plane " << p;
    EXPECT_GE(f, 0.0f);
    EXPECT_EQ(run.s.mor.tauc, run.s.fon.tau[run.s.dat.nrank]);
    EXPECT_EQ(run.s.fonso.itw[run.s.fon.itau[run.s.dat.nrank]], 1);
  }
}

// --- The count check ---------------------------------------------------------------------

TEST(Misfit, NoPlaneWritesNothing) {
  StageRun run;
  run.open_report();
  sort_walk(run.s, {}, {}, 0);
  EXPECT_EQ(run.report(), "");
}

TEST(Misfit, PlaneCountPastCapacityIsReportedAndNothingReadPastIt) {
  StageRun run;
  run.open_report();
  random_planes(run.s, kMaxPlanes, 3);
  run.s.dat.ndat = kMaxPlanes + 1;
  run.s.dat.nmcrit = 1000;
  float f = 0.0f;
  ParamVector x;
  x(4) = 0.5f;
  DIF(run.s, x, f);
  EXPECT_EQ(with_sentinels(run.report()), std::string(69, ' ') + "MAUVAIS RANGEMENT|\n");
  // The sorted list holds the planes that fit, each once.
  std::vector<int> sorted(run.s.fon.itau.begin() + 1, run.s.fon.itau.end());
  std::sort(sorted.begin(), sorted.end());
  for (int k = 1; k <= kMaxPlanes; ++k) ASSERT_EQ(sorted[k - 1], k);
}

}  // namespace
}  // namespace tavrin::inversion
