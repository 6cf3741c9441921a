// The misfit: shear stress of the reduced tensor on known planes, the count of twinned
// planes the walk needs, the walk to the threshold and its function value, a whole
// evaluation on many planes, and one evaluator shared by threads.
#include "core/misfit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "test_planes.h"

namespace tavrin::core {
namespace {

using testing::plane_with_shear;
using testing::random_planes;

const float kA = std::sqrt(0.5f);

// --- Shear stress of the reduced tensor ------------------------------------------------------

struct StressCase {
  const char* name;
  float e1, e2, e3, r;
  std::array<float, 3> pole, glide;
  float tau;
};

class ShearStress : public ::testing::TestWithParam<StressCase> {};

TEST_P(ShearStress, OfOnePlane) {
  const StressCase& c = GetParam();
  const TwinDataSet data({TwinPlane{.identifier = 1, .pole = c.pole, .glide = c.glide}});
  float tau = -99.0f;
  MisfitEvaluator(data, 1).shear_stresses(StressParameters{{c.e1, c.e2, c.e3, c.r}}, &tau);
  EXPECT_NEAR(tau, c.tau, 2e-6f);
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
        // First angle pi/2: sigma 1 turns to -y (column 0 of the matrix is principal
        // axis 1), and the plane between y and z now feels sigma 1 and sigma 3.
        StressCase{"TurnedSigma1", 1.5707964f, 0, 0, 0.3f, {0, kA, kA}, {0, -kA, kA}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// The pass over four planes at a time and the one over the planes left agree with the
// plane stress of each plane alone, to the last bit.
TEST(Misfit, ShearPassAgreesWithOnePlaneAtATime) {
  for (const int n : {1, 3, 4, 5, 17, 450}) {
    const TwinDataSet data = random_planes(n, 11);
    const StressParameters t{{0.4f, 1.1f, -2.0f, 0.3f}};
    std::vector<float> tau(static_cast<std::size_t>(n));
    MisfitEvaluator(data, 1).shear_stresses(t, tau.data());
    const RotationMatrix m = euler_rotation(t.x[0], t.x[1], t.x[2]);
    for (int i = 0; i < n; ++i) {
      const TwinPlane p = data.plane(i);
      const float alone = plane_stress(m, t.ratio(), p.pole, p.glide).shear;
      EXPECT_EQ(tau[i], alone) << "n " << n << " plane " << i;
    }
  }
}

// --- The count of twinned planes ----------------------------------------------------------

struct NeededCase {
  int twinned;
  std::int32_t ipct;
  std::int32_t needed;
};

class TwinnedNeeded : public ::testing::TestWithParam<NeededCase> {};

TEST_P(TwinnedNeeded, TruncatedProduct) {
  EXPECT_EQ(twinned_needed(GetParam().twinned, GetParam().ipct), GetParam().needed);
}

INSTANTIATE_TEST_SUITE_P(Misfit, TwinnedNeeded,
                         ::testing::Values(NeededCase{10, 75, 7}, NeededCase{10, 100, 10}, NeededCase{0, 80, 0},
                                           NeededCase{3, 50, 1}, NeededCase{10, -50, -5},
                                           // Beyond a count: saturates, so the walk never stops.
                                           NeededCase{500, 2147483647, 2147483647}));

// --- The walk to the threshold -------------------------------------------------------------

struct WalkCase {
  const char* name;
  std::vector<float> tau;  // the planes' shear stresses, about (plane_with_shear)
  std::vector<bool> twinned;
  std::int32_t needed;
  float f;       // about
  std::int32_t rank;
  int stop;      // plane whose shear stress is the threshold; -1: threshold 0
};

class ThresholdWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ThresholdWalk, FunctionValueRankAndThreshold) {
  const WalkCase& c = GetParam();
  TwinDataSet data;
  for (std::size_t i = 0; i < c.tau.size(); ++i) data.add(plane_with_shear(c.tau[i], c.twinned[i]));
  const MisfitEvaluator evaluator(data, c.needed);
  MisfitWorkspace w = evaluator.make_workspace();
  const StressParameters t{{0.0f, 0.0f, 0.0f, 0.5f}};
  std::vector<float> tau(c.tau.size() + 1);
  evaluator.shear_stresses(t, tau.data());
  const Misfit m = evaluator.evaluate(t, w);
  EXPECT_NEAR(m.value, c.f, 2e-6f);
  EXPECT_EQ(m.rank, c.rank);
  EXPECT_EQ(m.threshold, c.stop < 0 ? 0.0f : tau[c.stop]);
}

// Planes: 0.375 untwinned, 0.25 twinned, 0.125 untwinned, 0.0625 twinned, -0.125 untwinned.
const std::vector<float> kFive{0.375f, 0.25f, 0.125f, 0.0625f, -0.125f};
const std::vector<bool> kFiveTw{false, true, false, true, false};

INSTANTIATE_TEST_SUITE_P(
    Misfit, ThresholdWalk,
    ::testing::Values(
        // Two twinned planes needed: the stop is the second, two untwinned planes above it.
        WalkCase{"SecondTwinnedPlane", kFive, kFiveTw, 2, 0.375f, 4, 3},
        WalkCase{"FirstTwinnedPlane", kFive, kFiveTw, 1, 0.125f, 2, 1},
        WalkCase{"NeededZeroActsAsOne", kFive, kFiveTw, 0, 0.125f, 2, 1},
        // More twinned planes asked for than there are: no stop, threshold 0, every
        // untwinned plane counted.
        WalkCase{"NoStopThresholdZero", kFive, kFiveTw, 3, 0.375f, 5, -1},
        WalkCase{"NoTwinnedPlane", {0.25f, -0.125f}, {false, false}, 1, 0.125f, 2, -1},
        // Equal shear stresses come out in reverse plane order: the untwinned plane equal
        // to the threshold lies above it and adds nothing...
        WalkCase{"UntwinnedEqualAbove", {0.25f, 0.25f, 0.125f}, {true, false, true}, 1, 0.0f, 2, 0},
        // ...or, planes swapped, lies below it: same value, another rank.
        WalkCase{"UntwinnedEqualBelow", {0.25f, 0.25f, 0.125f}, {false, true, true}, 1, 0.0f, 1, 1},
        WalkCase{"NoPlane", {}, {}, 0, 0.0f, 0, -1},
        // A twinned plane above the stop adds nothing to the sum.
        WalkCase{"TwinnedAboveAddsNothing", {0.5f, 0.25f, 0.125f}, {true, false, true}, 2, 0.125f, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A whole evaluation on many planes ---------------------------------------------------

TEST(Misfit, SortsEveryPlaneOnceInDecreasingOrder) {
  constexpr int kPlanes = 500;
  const TwinDataSet data = random_planes(kPlanes, 7);
  const MisfitEvaluator evaluator(data, 40);
  for (float r : {0.3f, 3.0f, -2.0f}) {  // R outside 0 .. 1 fills the end bins
    MisfitWorkspace w = evaluator.make_workspace();
    const StressParameters t{{0.4f, 1.1f, -2.0f, r}};
    std::vector<float> unsorted(kPlanes);
    evaluator.shear_stresses(t, unsorted.data());
    const Misfit m = evaluator.evaluate(t, w);
    std::vector<int> seen(kPlanes, 0);
    for (int k = 0; k < kPlanes; ++k) {
      const std::int32_t p = w.order()[k];
      ASSERT_GE(p, 0);
      ASSERT_LT(p, kPlanes);
      ++seen[p];
      EXPECT_EQ(w.sorted_shear()[k], unsorted[p]);
      if (k > 0) {
        EXPECT_GE(w.sorted_shear()[k - 1], w.sorted_shear()[k]) << "R=" << r << " place " << k;
      }
    }
    for (int p = 0; p < kPlanes; ++p) EXPECT_EQ(seen[p], 1) << "plane " << p;
    EXPECT_GE(m.value, 0.0f);
    ASSERT_GE(m.rank, 1);
    EXPECT_EQ(m.threshold, w.sorted_shear()[m.rank - 1]);
    EXPECT_TRUE(data.twinned(w.order()[m.rank - 1]));
  }
}

// --- One evaluator, several threads ------------------------------------------------------

struct Evaluated {
  std::vector<std::uint32_t> bits;  // value, threshold and rank of every tensor, then the last order
};

Evaluated evaluate_all(const MisfitEvaluator& evaluator, const std::vector<StressParameters>& tensors) {
  MisfitWorkspace w = evaluator.make_workspace();
  Evaluated e;
  for (const StressParameters& t : tensors) {
    const Misfit m = evaluator.evaluate(t, w);
    e.bits.push_back(std::bit_cast<std::uint32_t>(m.value));
    e.bits.push_back(std::bit_cast<std::uint32_t>(m.threshold));
    e.bits.push_back(static_cast<std::uint32_t>(m.rank));
    for (const std::int32_t p : w.order()) e.bits.push_back(static_cast<std::uint32_t>(p));
  }
  return e;
}

TEST(Misfit, OneEvaluatorSharedByThreadsGivesTheResultsOfOne) {
  const TwinDataSet data = random_planes(450, 21);
  const MisfitEvaluator evaluator(data, 60);
  // Each thread its own list of tensors, with ratios inside and outside 0..1 and one
  // that is not a number (the bin sort's path).
  std::vector<StressParameters> first, second;
  for (int k = 0; k < 400; ++k) {
    const float a = 0.013f * static_cast<float>(k);
    first.push_back(StressParameters{{a, 1.1f - a, 2.0f * a, 0.0025f * static_cast<float>(k)}});
    second.push_back(StressParameters{{-a, 0.5f * a, 3.0f - a, 2.0f - 0.01f * static_cast<float>(k)}});
  }
  second[200].x[3] = std::numeric_limits<float>::quiet_NaN();
  const Evaluated alone_first = evaluate_all(evaluator, first);
  const Evaluated alone_second = evaluate_all(evaluator, second);

  for (int round = 0; round < 5; ++round) {
    Evaluated together_first, together_second;
    std::thread a([&] { together_first = evaluate_all(evaluator, first); });
    std::thread b([&] { together_second = evaluate_all(evaluator, second); });
    a.join();
    b.join();
    ASSERT_EQ(together_first.bits, alone_first.bits) << "round " << round;
    ASSERT_EQ(together_second.bits, alone_second.bits) << "round " << round;
  }
}

}  // namespace
}  // namespace tavrin::core
