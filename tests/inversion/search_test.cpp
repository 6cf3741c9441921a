// The initial search: the generator's sequences, each mode's candidates and draws, and
// the echo of the search record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "inversion/geometry.h"
#include "inversion/search.h"
#include "stage_files.h"

namespace tavrin::inversion {
namespace {

using testing::StageRun;
using testing::with_sentinels;

// Single-precision pi: SearchRun stores it in the run state, and the expected values of draws
// scaled by pi are computed with it.
constexpr float kPi = 3.141593f;
// Converts degrees to radians when writing the angles the candidates are expected to have.
constexpr float kDeg = 0.017453294f;

// --- The generator ------------------------------------------------------------------------

struct GeneratorCase {
  // ix is the integer given to RANDU, and iy is the integer it must give back.
  std::int32_t ix;
  std::int32_t iy;
};

class Generator : public ::testing::TestWithParam<GeneratorCase> {};

// iy and u start at -5 and -1, values RANDU never returns, so a call that leaves either unset
// fails.
TEST_P(Generator, NextIntegerAndFraction) {
  std::int32_t iy = -5;
  float u = -1.0f;
  RANDU(GetParam().ix, iy, u);
  EXPECT_EQ(iy, GetParam().iy);
  // The fraction is the integer, rounded to single precision, times 2^-31.
  EXPECT_EQ(u, std::ldexp(static_cast<float>(GetParam().iy), -31));
}

INSTANTIATE_TEST_SUITE_P(
    Search, Generator,
    ::testing::Values(GeneratorCase{0, 0},  // seed 0 stays 0: every draw is 0
                      GeneratorCase{1, 65539}, GeneratorCase{65539, 393225}, GeneratorCase{393225, 1769499},
                      GeneratorCase{2718, 178135002},
                      // Negative seeds: the product is reduced to its low 31 bits.
                      GeneratorCase{-1, 2147418109}, GeneratorCase{INT32_MIN, 0},
                      GeneratorCase{2147483647, 2147418109},
                      // The largest integer, whose fraction rounds up to 1.0 itself.
                      GeneratorCase{1670272341, 2147483647}));

// The seed listed last among the cases gives the integer 2147483647. As a float this rounds to
// 2^31, so the fraction is exactly 1.0 and callers cannot count on u staying below 1.
TEST(Search, FractionReachesOne) {
  std::int32_t iy = 0;
  float u = 0.0f;
  RANDU(1670272341, iy, u);
  EXPECT_EQ(u, 1.0f);
}

// RINDU replaces the seed with the next integer and returns that integer's fraction times the
// scale. Four calls from seed 1 must follow the same chain of integers as RANDU.
TEST(Search, DrawAdvancesTheSeedAndScales) {
  std::int32_t seed = 1;
  const std::int32_t expected[] = {65539, 393225, 1769499, 7077969};
  for (std::int32_t iy : expected) {
    float v = 0.0f;
    RINDU(seed, v, kPi);
    EXPECT_EQ(seed, iy);
    EXPECT_EQ(v, std::ldexp(static_cast<float>(iy), -31) * kPi);
  }
}

// --- Candidates ---------------------------------------------------------------------------

struct Candidate {
  // Euler angles and ratio in the form EULAZ writes them. They start at zero.
  float e1 = 0.0f, e2 = 0.0f, e3 = 0.0f, r = 0.0f;
};

// Runs EULAZ trials on a StageRun. The report is always connected; the parameters file is
// connected only when a record text is given. Pi, the mode and the seed are set before the first
// trial.
class SearchRun {
 public:
  SearchRun(std::int32_t mode, std::int32_t seed, const std::string& parameters = "") {
    run.open_report();
    if (!parameters.empty()) run.open_parameters(parameters);
    run.s.block.pi = kPi;
    run.s.tiraz.mode = mode;
    run.s.tiraz.iseed = seed;
  }
  // c is a member rather than a local, so angles that a mode leaves alone carry over from one
  // trial to the next. The mode 6 and unknown-mode tests rely on this.
  Candidate trial(int k) {
    EULAZ(run.s, st, k, c.e1, c.e2, c.e3, c.r);
    return c;
  }
  // Principal axis j of the candidate as the misfit sees it: x = (-e3, -e2, -e1, r).
  std::array<float, 3> axis(int j) {
    CHAX(run.s, -c.e3, -c.e2, -c.e1);
    // rmat is read from index 1: axis j takes the three elements 3j-2 to 3j, so j = 1 reads 1..3
    // and j = 3 reads 7..9.
    return {run.s.cha.rmat[3 * j - 2], run.s.cha.rmat[3 * j - 1], run.s.cha.rmat[3 * j]};
  }
  StageRun run;
  SearchState st;
  Candidate c;
};

// Unit vector from azimuth and plunge in degrees. For example, azimuth 0 and plunge 0 give (0, 1,
// 0), azimuth 90 gives (1, 0, 0), and a positive plunge makes z negative.
std::array<float, 3> axis_of(float az, float pl) {
  const float phi = (90.0f - az) * kDeg, th = pl * kDeg;
  return {std::cos(th) * std::cos(phi), std::cos(th) * std::sin(phi), -std::sin(th)};
}

// The absolute value makes an axis and its reverse count as equal: the result is 1 for parallel
// axes and 0 for perpendicular ones.
float abs_dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Draws of the generator from a seed: the values a candidate must show.
std::vector<float> draws(std::int32_t seed, const std::vector<float>& scales) {
  // The seed is a copy, so each call starts from the value given and the caller's seed is left
  // unchanged.
  std::vector<float> v;
  for (float sc : scales) {
    float x = 0.0f;
    RINDU(seed, x, sc);
    v.push_back(x);
  }
  return v;
}

// The star line and the two empty lines after it, with sentinels already added. In each test that
// runs two trials it appears only once.
const char* const kStars =
    "                   *******************************************************************|\n|\n|\n";

// Each trial draws e3, e2 and e1 scaled by pi, then r scaled by 1. Trial 2 continues the same
// sequence with draws five to eight.
TEST(Search, Mode1DrawsEveryValueAndWritesOnlyTheStarLine) {
  SearchRun sr(1, 2718);
  const auto d = draws(2718, {kPi, kPi, kPi, 1.0f, kPi, kPi, kPi, 1.0f});
  Candidate c = sr.trial(1);
  EXPECT_EQ(c.e3, d[0]);
  EXPECT_EQ(c.e2, d[1]);
  EXPECT_EQ(c.e1, d[2]);
  EXPECT_EQ(c.r, d[3]);
  c = sr.trial(2);
  EXPECT_EQ(c.e3, d[4]);
  EXPECT_EQ(c.e2, d[5]);
  EXPECT_EQ(c.e1, d[6]);
  EXPECT_EQ(c.r, d[7]);
  EXPECT_EQ(with_sentinels(sr.run.report()), kStars);
}

// The record gives sigma 1 at azimuth 80, plunge 5 and sigma 3 at azimuth 170, plunge 0. Its
// angles come out as 10, 90 and 175 degrees, and its ratio as 1.6. No draw is made, so the seed
// stays 1, and only one echo is written over two trials.
TEST(Search, Mode5EchoesTheRecordAndKeepsItsTensor) {
  SearchRun sr(5, 1, "80 5 170 0 1.6000\n");
  Candidate c = sr.trial(1);
  EXPECT_NEAR(c.e1, 10.0f * kDeg, 2e-6f);
  EXPECT_NEAR(c.e2, 90.0f * kDeg, 2e-6f);
  EXPECT_NEAR(c.e3, 175.0f * kDeg, 2e-6f);
  EXPECT_EQ(c.r, 1.6f);
  const Candidate again = sr.trial(2);
  EXPECT_EQ(again.e1, c.e1);
  EXPECT_EQ(again.e2, c.e2);
  EXPECT_EQ(again.e3, c.e3);
  EXPECT_EQ(again.r, c.r);
  EXPECT_EQ(sr.run.s.tiraz.iseed, 1);
  EXPECT_EQ(with_sentinels(sr.run.report()),
            std::string("                       PARAMETRES CHOISIS,  SIGMA 1   DIR= 80  PEND= 5               *|\n"
                        "                   *    SIGMA 3  DIR=170  PEND= 0   R= 1.6000                        *|\n") +
                kStars);
}

// Each mode honours the axes it is given, at the first trial and later ones, and
// makes its own number of draws per trial.
struct ModeCase {
  const char* name;
  std::int32_t mode;
  const char* record;
  bool sigma1_fixed, sigma3_fixed;
  int draws_first, draws_later;
};

class ModeAxes : public ::testing::TestWithParam<ModeCase> {};

// The test replays RANDU from the same seed, with the number of draws the mode should make, and
// compares the seed left in the run state. One draw too many or too few fails even when the axes
// are right.
TEST_P(ModeAxes, CandidateHonoursTheRecord) {
  const ModeCase& m = GetParam();
  SearchRun sr(m.mode, 12345, m.record);
  std::int32_t az1, pl1, az3, pl3;
  float r;
  ASSERT_EQ(std::sscanf(m.record, "%d %d %d %d %f", &az1, &pl1, &az3, &pl3, &r), 5);
  const auto u1 = axis_of(static_cast<float>(az1), static_cast<float>(pl1));
  const auto u3 = axis_of(static_cast<float>(az3), static_cast<float>(pl3));
  std::int32_t seed = 12345;
  for (int k = 1; k <= 4; ++k) {
    const Candidate c = sr.trial(k);
    // The first trial and later ones are counted separately, so a mode may draw differently on its
    // first trial.
    const int n = k == 1 ? m.draws_first : m.draws_later;
    for (int d = 0; d < n; ++d) {
      std::int32_t iy;
      float u;
      RANDU(seed, iy, u);
      seed = iy;
    }
    EXPECT_EQ(sr.run.s.tiraz.iseed, seed) << "trial " << k;
    if (m.sigma1_fixed) {
      EXPECT_NEAR(abs_dot(sr.axis(1), u1), 1.0f, 1e-5f) << "trial " << k;
    }
    if (m.sigma3_fixed) {
      EXPECT_NEAR(abs_dot(sr.axis(3), u3), 1.0f, 1e-5f) << "trial " << k;
    }
    // The axes stay perpendicular and e1 is brought into 0 .. pi.
    EXPECT_NEAR(abs_dot(sr.axis(1), sr.axis(3)), 0.0f, 1e-5f);
    EXPECT_GE(c.e1, 0.0f);
    EXPECT_LE(c.e1, kPi);
    if (m.mode == 5) {
      EXPECT_EQ(c.r, r);
    } else {
      EXPECT_NE(c.r, r) << "the ratio is drawn, not read";
    }
  }
}

// Modes 2 and 3 draw twice per trial, mode 4 once, and mode 5 never. Plunges of 89 and 90 degrees
// test axes near the vertical.
INSTANTIATE_TEST_SUITE_P(
    Search, ModeAxes,
    ::testing::Values(ModeCase{"Sigma1Fixed", 2, "300 45 37 7 0.6000\n", true, false, 2, 2},
                      ModeCase{"Sigma1FixedSteep", 2, "10 89 0 0 0.5\n", true, false, 2, 2},
                      ModeCase{"Sigma3Fixed", 3, "10 70 143 14 0.5000\n", false, true, 2, 2},
                      ModeCase{"Sigma3FixedDown", 3, "0 0 250 60 0.5\n", false, true, 2, 2},
                      ModeCase{"BothFixedRatioDrawn", 4, "45 60 225 30 0.3\n", true, true, 1, 1},
                      ModeCase{"WholeTensorFixed", 5, "45 60 225 30 0.3\n", true, true, 0, 0},
                      ModeCase{"WholeTensorFixedNorth", 5, "0 0 90 0 0.3\n", true, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The values the mode does not use are echoed but change nothing.
TEST(Search, UnusedRecordValuesHaveNoEffect) {
  struct Pair {
    std::int32_t mode;
    const char* a;
    const char* b;
  };
  // In each pair, the two records differ only in values the mode ignores: sigma 3 and R for mode
  // 2, sigma 1 and R for mode 3. With the same seed, 99, the candidates must match exactly.
  for (const Pair& p : {Pair{2, "300 45 37 7 0.6\n", "300 45 100 3 0.9\n"},
                        Pair{3, "10 70 143 14 0.5\n", "200 5 143 14 0.2\n"}}) {
    SearchRun ra(p.mode, 99, p.a), rb(p.mode, 99, p.b);
    for (int k = 1; k <= 3; ++k) {
      const Candidate ca = ra.trial(k), cb = rb.trial(k);
      EXPECT_EQ(ca.e1, cb.e1) << "mode " << p.mode;
      EXPECT_EQ(ca.e2, cb.e2) << "mode " << p.mode;
      EXPECT_EQ(ca.e3, cb.e3) << "mode " << p.mode;
      EXPECT_EQ(ca.r, cb.r) << "mode " << p.mode;
    }
  }
}

// A vertical sigma 3 leaves the azimuth of sigma 1 to fix the frame.
struct VerticalCase {
  const char* record;
  float e1, e2, e3;
};

class VerticalSigma3 : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalSigma3, AnglesFromSigma1Azimuth) {
  SearchRun sr(5, 0, GetParam().record);
  const Candidate c = sr.trial(1);
  EXPECT_NEAR(c.e1, GetParam().e1, 2e-6f);
  EXPECT_NEAR(c.e2, GetParam().e2, 2e-6f);
  EXPECT_NEAR(c.e3, GetParam().e3, 2e-6f);
}

// Azimuth 80 gives 90 - 80 = 10 degrees, already within 0 .. pi, so e2 and e3 stay 0.
INSTANTIATE_TEST_SUITE_P(Search, VerticalSigma3,
                         ::testing::Values(VerticalCase{"80 0 0 90 0.5\n", 10.0f * kDeg, 0.0f, 0.0f},
                                           // Azimuth 200: phi1 = 250 degrees, brought back by pi.
                                           VerticalCase{"200 0 0 90 0.5\n", 70.0f * kDeg, kPi, kPi}));

// Mode 6 reads and echoes its record only at the first trial and sets only r. The angles keep the
// values placed in c beforehand, and no draw is made, so the seed stays 5.
TEST(Search, Mode6ReadsOnceAndSetsNoAngle) {
  SearchRun sr(6, 5, "1 2 3 4 0.25\n");
  sr.c = {7.0f, 8.0f, 9.0f, 0.0f};
  Candidate c = sr.trial(1);
  EXPECT_EQ(c.e1, 7.0f);
  EXPECT_EQ(c.e2, 8.0f);
  EXPECT_EQ(c.e3, 9.0f);
  EXPECT_EQ(c.r, 0.25f);
  c = sr.trial(2);
  EXPECT_EQ(c.e1, 7.0f);
  EXPECT_EQ(sr.run.s.tiraz.iseed, 5);
  EXPECT_EQ(with_sentinels(sr.run.report()),
            std::string("                       PARAMETRES CHOISIS,  SIGMA 1   DIR=  1  PEND= 2               *|\n"
                        "                   *    SIGMA 3  DIR=  3  PEND= 4   R= 0.2500                        *|\n") +
                kStars);
}

TEST(Search, UnknownModeReadsARecordAtEveryTrial) {
  // Modes 0, 7 and -3 read and echo a new record at every trial, so trial 2 takes R 0.5 from the
  // second record. The angles are still left untouched.
  for (std::int32_t mode : {0, 7, -3}) {
    SearchRun sr(mode, 5, "1 2 3 4 0.25\n11 12 13 14 0.5\n");
    sr.c = {7.0f, 8.0f, 9.0f, 0.0f};
    sr.trial(1);
    const Candidate c = sr.trial(2);
    EXPECT_EQ(c.e1, 7.0f);
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(with_sentinels(sr.run.report()),
              std::string("                       PARAMETRES CHOISIS,  SIGMA 1   DIR=  1  PEND= 2               *|\n"
                          "                   *    SIGMA 3  DIR=  3  PEND= 4   R= 0.2500                        *|\n") +
                  kStars +
                  "                       PARAMETRES CHOISIS,  SIGMA 1   DIR= 11  PEND=12               *|\n"
                  "                   *    SIGMA 3  DIR= 13  PEND=14   R= 0.5000                        *|\n" +
                  kStars)
        << "mode " << mode;
  }
}

}  // namespace
}  // namespace tavrin::inversion
