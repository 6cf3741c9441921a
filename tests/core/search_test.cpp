// The initial search: each mode's candidates and draws, and the search loop's choice
// of the best candidate.
#include "core/search.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "test_planes.h"

namespace tavrin::core {
namespace {

constexpr float kPi = 3.141593f;
constexpr float kDeg = 0.017453294f;

// The z-x-z Euler angles of a candidate, whose parameters are (-e3, -e2, -e1, R).
struct Candidate {
  float e1 = 0.0f, e2 = 0.0f, e3 = 0.0f, r = 0.0f;
};

Candidate angles_of(const StressParameters& x) { return {-x.x[2], -x.x[1], -x.x[0], x.x[3]}; }

// Principal axis j (0..2) of a candidate as the misfit sees it.
Vector3 axis(const StressParameters& x, int j) {
  const RotationMatrix m = euler_rotation(x.x[0], x.x[1], x.x[2]);
  return {m[3 * j], m[3 * j + 1], m[3 * j + 2]};
}

Vector3 axis_of(float az, float pl) {
  const float phi = (90.0f - az) * kDeg, th = pl * kDeg;
  return {std::cos(th) * std::cos(phi), std::cos(th) * std::sin(phi), -std::sin(th)};
}

float abs_dot(const Vector3& a, const Vector3& b) { return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]); }

// Draws of the generator from a seed: the values a candidate must show.
std::vector<float> draws(std::int32_t seed, const std::vector<float>& scales) {
  RandomStream stream(seed);
  std::vector<float> v;
  for (float sc : scales) v.push_back(stream.next(sc));
  return v;
}

TEST(Search, Mode1DrawsEveryValue) {
  CandidateSampler sampler(1, SearchRecord{}, RandomStream(2718));
  const auto d = draws(2718, {kPi, kPi, kPi, 1.0f, kPi, kPi, kPi, 1.0f});
  Candidate c = angles_of(sampler.next());
  EXPECT_EQ(c.e3, d[0]);
  EXPECT_EQ(c.e2, d[1]);
  EXPECT_EQ(c.e1, d[2]);
  EXPECT_EQ(c.r, d[3]);
  c = angles_of(sampler.next());
  EXPECT_EQ(c.e3, d[4]);
  EXPECT_EQ(c.e2, d[5]);
  EXPECT_EQ(c.e1, d[6]);
  EXPECT_EQ(c.r, d[7]);
}

TEST(Search, Mode5KeepsTheRecordsTensor) {
  CandidateSampler sampler(5, SearchRecord{80, 5, 170, 0, 1.6f}, RandomStream(1));
  const Candidate c = angles_of(sampler.next());
  EXPECT_NEAR(c.e1, 10.0f * kDeg, 2e-6f);
  EXPECT_NEAR(c.e2, 90.0f * kDeg, 2e-6f);
  EXPECT_NEAR(c.e3, 175.0f * kDeg, 2e-6f);
  EXPECT_EQ(c.r, 1.6f);
  const Candidate again = angles_of(sampler.next());
  EXPECT_EQ(again.e1, c.e1);
  EXPECT_EQ(again.e2, c.e2);
  EXPECT_EQ(again.e3, c.e3);
  EXPECT_EQ(again.r, c.r);
  EXPECT_EQ(sampler.random().seed(), 1);
}

// Each mode honours the axes it is given, at the first trial and later ones, and
// makes its own number of draws per trial.
struct ModeCase {
  const char* name;
  std::int32_t mode;
  SearchRecord record;
  bool sigma1_fixed, sigma3_fixed;
  int draws_first, draws_later;
};

class ModeAxes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeAxes, CandidateHonoursTheRecord) {
  const ModeCase& m = GetParam();
  CandidateSampler sampler(m.mode, m.record, RandomStream(12345));
  const auto u1 = axis_of(static_cast<float>(m.record.sigma1_azimuth), static_cast<float>(m.record.sigma1_plunge));
  const auto u3 = axis_of(static_cast<float>(m.record.sigma3_azimuth), static_cast<float>(m.record.sigma3_plunge));
  RandomStream expected(12345);
  for (int k = 1; k <= 4; ++k) {
    const StressParameters x = sampler.next();
    const Candidate c = angles_of(x);
    const int n = k == 1 ? m.draws_first : m.draws_later;
    for (int d = 0; d < n; ++d) expected.next(1.0f);
    EXPECT_EQ(sampler.random().seed(), expected.seed()) << "trial " << k;
    if (m.sigma1_fixed) {
      EXPECT_NEAR(abs_dot(axis(x, 0), u1), 1.0f, 1e-5f) << "trial " << k;
    }
    if (m.sigma3_fixed) {
      EXPECT_NEAR(abs_dot(axis(x, 2), u3), 1.0f, 1e-5f) << "trial " << k;
    }
    // The axes stay perpendicular and e1 is brought into 0 .. pi.
    EXPECT_NEAR(abs_dot(axis(x, 0), axis(x, 2)), 0.0f, 1e-5f);
    EXPECT_GE(c.e1, 0.0f);
    EXPECT_LE(c.e1, kPi);
    if (m.mode == 5) {
      EXPECT_EQ(c.r, m.record.ratio);
    } else {
      EXPECT_NE(c.r, m.record.ratio) << "the ratio is drawn, not taken from the record";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Search, ModeAxes,
    ::testing::Values(ModeCase{"Sigma1Fixed", 2, {300, 45, 37, 7, 0.6f}, true, false, 2, 2},
                      ModeCase{"Sigma1FixedSteep", 2, {10, 89, 0, 0, 0.5f}, true, false, 2, 2},
                      ModeCase{"Sigma3Fixed", 3, {10, 70, 143, 14, 0.5f}, false, true, 2, 2},
                      ModeCase{"Sigma3FixedDown", 3, {0, 0, 250, 60, 0.5f}, false, true, 2, 2},
                      ModeCase{"BothFixedRatioDrawn", 4, {45, 60, 225, 30, 0.3f}, true, true, 1, 1},
                      ModeCase{"WholeTensorFixed", 5, {45, 60, 225, 30, 0.3f}, true, true, 0, 0},
                      ModeCase{"WholeTensorFixedNorth", 5, {0, 0, 90, 0, 0.3f}, true, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The values the mode does not use change nothing.
TEST(Search, UnusedRecordValuesHaveNoEffect) {
  struct Pair {
    std::int32_t mode;
    SearchRecord a, b;
  };
  for (const Pair& p : {Pair{2, {300, 45, 37, 7, 0.6f}, {300, 45, 100, 3, 0.9f}},
                        Pair{3, {10, 70, 143, 14, 0.5f}, {200, 5, 143, 14, 0.2f}}}) {
    CandidateSampler sa(p.mode, p.a, RandomStream(99)), sb(p.mode, p.b, RandomStream(99));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(sa.next(), sb.next()) << "mode " << p.mode << " trial " << k;
  }
}

// A vertical sigma 3 leaves the azimuth of sigma 1 to fix the frame.
struct VerticalCase {
  SearchRecord record;
  float e1, e2, e3;
};

class VerticalSigma3 : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalSigma3, AnglesFromSigma1Azimuth) {
  CandidateSampler sampler(5, GetParam().record, RandomStream(0));
  const Candidate c = angles_of(sampler.next());
  EXPECT_NEAR(c.e1, GetParam().e1, 2e-6f);
  EXPECT_NEAR(c.e2, GetParam().e2, 2e-6f);
  EXPECT_NEAR(c.e3, GetParam().e3, 2e-6f);
}

INSTANTIATE_TEST_SUITE_P(Search, VerticalSigma3,
                         ::testing::Values(VerticalCase{{80, 0, 0, 90, 0.5f}, 10.0f * kDeg, 0.0f, 0.0f},
                                           // Azimuth 200: phi1 = 250 degrees, brought back by pi.
                                           VerticalCase{{200, 0, 0, 90, 0.5f}, 70.0f * kDeg, kPi, kPi}));

TEST(Search, Mode6SetsNoAngleAndDrawsNothing) {
  CandidateSampler sampler(6, SearchRecord{1, 2, 3, 4, 0.25f}, RandomStream(5));
  for (int k = 1; k <= 2; ++k) {
    const StressParameters x = sampler.next();
    EXPECT_EQ(x, (StressParameters{{0.0f, 0.0f, 0.0f, 0.25f}})) << "trial " << k;
  }
  EXPECT_EQ(sampler.random().seed(), 5);
}

TEST(Search, UnknownModeIsRefused) {
  for (std::int32_t mode : {0, 7, -3}) {
    EXPECT_FALSE(is_search_mode(mode));
    EXPECT_THROW(CandidateSampler(mode, SearchRecord{}, RandomStream(5)), InvalidInput) << "mode " << mode;
  }
}

// --- The search loop ----------------------------------------------------------------------

// The candidates of a list, in turn.
class ListedCandidates : public CandidateSource {
 public:
  explicit ListedCandidates(std::vector<StressParameters> list) : list_(std::move(list)) {}
  StressParameters next() override { return list_.at(next_++); }

 private:
  std::vector<StressParameters> list_;
  std::size_t next_ = 0;
};

TEST(Search, LaterCandidateOfEqualMisfitReplacesTheBest) {
  // One untwinned plane above one twinned: R moves the untwinned plane's shear stress
  // (between sigma 2 and sigma 3, R/2) against a twinned one at 0.25.
  TwinDataSet data;
  const float a = std::sqrt(0.5f);
  data.add(TwinPlane{.identifier = 1, .twinned = false, .pole = {0, a, a}, .glide = {0, -a, a}});
  data.add(testing::plane_with_shear(0.25, true, 2));
  const MisfitEvaluator evaluator(data, 1);
  MisfitWorkspace w = evaluator.make_workspace();
  // Misfits about 0.2, 0, 0.1, 0, 0.2: the second zero wins.
  const auto r = [](float ratio) { return StressParameters{{0.0f, 0.0f, 0.0f, ratio}}; };
  ListedCandidates source({r(0.9f), r(0.3f), r(0.7f), r(0.2f), r(0.9f)});
  const SearchResult found = run_search(evaluator, source, 5, w);
  EXPECT_EQ(found.best_trial, 4);
  EXPECT_EQ(found.best, r(0.2f));
  EXPECT_EQ(found.best_misfit, 0.0f);
  EXPECT_EQ(found.best_rank, 1);
  EXPECT_NEAR(found.last_misfit, 0.2f, 1e-6f);
  // The kept order: the best candidate's plane above its threshold, and the place below
  // it from the first trial, which ranked deeper.
  EXPECT_EQ(found.kept_order, (std::vector<std::int32_t>{1, 1}));
}

TEST(Search, NoTrialLeavesTheStartingValues) {
  const TwinDataSet data = testing::random_planes(5, 3);
  const MisfitEvaluator evaluator(data, 1);
  MisfitWorkspace w = evaluator.make_workspace();
  ListedCandidates source({});
  const SearchResult found = run_search(evaluator, source, 0, w);
  EXPECT_EQ(found.best_trial, 0);
  EXPECT_EQ(found.best_misfit, 1000000.0f);
  EXPECT_EQ(found.kept_order, std::vector<std::int32_t>(5, -1));
}

}  // namespace
}  // namespace tavrin::core
