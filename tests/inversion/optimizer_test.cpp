// The optimizer on small cases worked out by hand: a flat misfit where every trial
// fails, a misfit that depends on R alone (the angles held by bounds), the trial
// limit, the bound kinds, and the rotation of the direction set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "inversion/direction_set.h"
#include "inversion/optimizer.h"
#include "stage_files.h"

namespace tavrin::inversion {
namespace {

using testing::StageRun;
using testing::vec;
using testing::with_sentinels;

const std::string kHeader = "             I= 1      I= 2      I= 3      I= 4      I=|\n";

struct OptRun {
  explicit OptRun(std::int32_t maxit) {
    run.open_report();
    run.s.iop.nvar = 4;
    run.s.iop.maxit = maxit;
  }
  // Two planes whose misfit depends on R alone while the angles stay 0: an untwinned
  // plane between sigma 2 and sigma 3 with shear stress R/2, and a twinned plane between
  // sigma 1 and sigma 3, 15 degrees from sigma 1, with shear stress 0.25. The misfit is
  // R/2 - 0.25 while R > 0.5, and 0 below. Bounds hold the three angles at 0.
  void r_only_landscape() {
    const float a = std::sqrt(0.5f);
    const float c15 = std::cos(0.2617994f), s15 = std::sin(0.2617994f);
    const float pole[2][3] = {{0, a, a}, {c15, 0, s15}};
    const float glide[2][3] = {{0, -a, a}, {-s15, 0, c15}};
    for (int i = 1; i <= 2; ++i) {
      for (int k = 1; k <= 3; ++k) {
        run.s.fat.pole(i, k) = pole[i - 1][k - 1];
        run.s.fat.glide(i, k) = glide[i - 1][k - 1];
      }
    }
    run.s.fonso.itw[1] = -1;
    run.s.fonso.itw[2] = 1;
    run.s.dat.ndat = 2;
    run.s.dat.nmcrit = 1;
    limtyp = {0, 2, 2, 2, 0};
  }
  void optimise(ParamVector start, std::int32_t iverb = 1) {
    x = start;
    OPTIMI(run.s, x, xmin, xmax, limtyp, xopt, f, iverb);
  }
  StageRun run;
  ParamVector x, xmin, xmax, xopt;
  BoundKinds limtyp{};
  float f = -1.0f;
};

std::string k_line(int k, const char* f0) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "  K=%3d            F0= %s|\n|\n", k, f0);
  return buf;
}

// A trial record: the header, the point, what came of it, and the step's result line.
std::string trial(const char* point, const char* outcome, int k, const char* f0) {
  return "|\n" + kHeader + "     X(I)=" + point + "|\n" + outcome + k_line(k, f0);
}
std::string cycle(const char* steps) { return "|\n" + kHeader + "|\n     E(I)=" + steps + "|\n"; }

const char* const kEchec = "           ECHEC|\n";

// Without a twinned plane above any untwinned one the misfit is 0 everywhere: no trial
// can do better, each failure halves and reverses its direction's step, and the
// optimizer ends where it started.
TEST(Optimizer, FlatMisfitEveryTrialFails) {
  OptRun o(5);
  const ParamVector start = vec(0.5f, 1.0f, 1.5f, 0.25f);
  o.optimise(start);
  const std::string expected =
      "|\n" + k_line(0, "0.0000E+00") + cycle("   0.1000    0.1000    0.1000    0.1000") +
      trial("   0.6000    1.0000    1.5000    0.2500", kEchec, 1, "0.0000E+00") +
      trial("   0.5000    1.1000    1.5000    0.2500", kEchec, 2, "0.0000E+00") +
      trial("   0.5000    1.0000    1.6000    0.2500", kEchec, 3, "0.0000E+00") +
      trial("   0.5000    1.0000    1.5000    0.3500", kEchec, 4, "0.0000E+00") +
      cycle("  -0.0500   -0.0500   -0.0500   -0.0500") +
      trial("   0.4500    1.0000    1.5000    0.2500", kEchec, 5, "0.0000E+00");
  EXPECT_EQ(with_sentinels(o.run.report()), expected);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(o.xopt(i), start(i));
    EXPECT_NEAR(o.x(i), start(i), 1e-6f);
  }
  EXPECT_EQ(o.f, 0.0f);
  EXPECT_EQ(o.run.s.iop.iter, 6);
}

// Trials out of bounds fail without an evaluation (their result line repeats the last
// value evaluated); along R the first failure turns the step to -0.05, and every
// success triples it.
TEST(Optimizer, RatioAloneWithAnglesHeldByBounds) {
  OptRun o(8);
  o.r_only_landscape();
  o.optimise(vec(0, 0, 0, 0.9f));
  const std::string expected =
      "|\n" + k_line(0, "0.2000E+00") + cycle("   0.1000    0.1000    0.1000    0.1000") +
      trial("   0.1000    0.0000    0.0000    0.9000", " X 1HORS LIMITE|\n", 1, "0.2000E+00") +
      trial("   0.0000    0.1000    0.0000    0.9000", " X 2HORS LIMITE|\n", 2, "0.2000E+00") +
      trial("   0.0000    0.0000    0.1000    0.9000", " X 3HORS LIMITE|\n", 3, "0.2000E+00") +
      trial("   0.0000    0.0000    0.0000    1.0000", kEchec, 4, "0.2500E+00") +
      cycle("  -0.0500   -0.0500   -0.0500   -0.0500") +
      trial("  -0.0500    0.0000    0.0000    0.9000", " X 1HORS LIMITE|\n", 5, "0.2500E+00") +
      trial("   0.0000   -0.0500    0.0000    0.9000", " X 2HORS LIMITE|\n", 6, "0.2500E+00") +
      trial("   0.0000    0.0000   -0.0500    0.9000", " X 3HORS LIMITE|\n", 7, "0.2500E+00") +
      trial("   0.0000    0.0000    0.0000    0.8500", "", 8, "0.1750E+00");
  EXPECT_EQ(with_sentinels(o.run.report()), expected);
  EXPECT_NEAR(o.xopt(4), 0.85f, 1e-6f);
  EXPECT_NEAR(o.f, 0.175f, 1e-6f);
  EXPECT_EQ(o.run.s.iop.iter, 9);
}

// Successes at R = 0.85, 0.7 and 0.25 (where the misfit reaches 0), then a failure at
// -1.1; the angles never succeed, so the set is never turned.
TEST(Optimizer, StepsTripleOnSuccessAndNoRotationWithoutIt) {
  OptRun o(20);
  o.r_only_landscape();
  o.optimise(vec(0, 0, 0, 0.9f));
  const std::string trace = o.run.report();
  std::string steps;
  for (std::size_t p = trace.find("E(I)="); p != std::string::npos; p = trace.find("E(I)=", p + 1))
    steps += trace.substr(p, trace.find('\n', p) - p) + "|\n";
  EXPECT_EQ(steps,
            "E(I)=   0.1000    0.1000    0.1000    0.1000|\n"
            "E(I)=  -0.0500   -0.0500   -0.0500   -0.0500|\n"
            "E(I)=   0.0250    0.0250    0.0250   -0.1500|\n"
            "E(I)=  -0.0125   -0.0125   -0.0125   -0.4500|\n"
            "E(I)=   0.0063    0.0063    0.0063   -1.3500|\n");
  EXPECT_EQ(trace.find("ROTATION"), std::string::npos);
  EXPECT_EQ(o.xopt(1), 0.0f);
  EXPECT_NEAR(o.xopt(4), 0.25f, 1e-6f);
  EXPECT_NEAR(o.x(4), 0.25f, 1e-6f);
  EXPECT_EQ(o.f, 0.0f);
  EXPECT_EQ(o.run.s.iop.iter, 21);
}

TEST(Optimizer, QuietUnlessVerboseIsOne) {
  OptRun loud(20);
  loud.r_only_landscape();
  loud.optimise(vec(0, 0, 0, 0.9f));
  for (std::int32_t iverb : {0, 2, -1}) {
    OptRun o(20);
    o.r_only_landscape();
    o.optimise(vec(0, 0, 0, 0.9f), iverb);
    EXPECT_EQ(o.run.report(), "") << "iverb " << iverb;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(o.xopt(i), loud.xopt(i));
    EXPECT_EQ(o.f, loud.f);
  }
}

// A trial limit below 2 still makes one trial, along the first direction.
class TrialLimit : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(TrialLimit, OneTrial) {
  OptRun o(GetParam());
  o.optimise(vec(0.5f, 1.0f, 1.5f, 0.25f));
  const std::string trace = o.run.report();
  EXPECT_NE(trace.find("X(I)=   0.6000    1.0000    1.5000    0.2500\n"), std::string::npos);
  EXPECT_EQ(trace.find("X(I)=", trace.find("X(I)=") + 1), std::string::npos);
  EXPECT_EQ(o.run.s.iop.iter, 2);
}

INSTANTIATE_TEST_SUITE_P(Optimizer, TrialLimit, ::testing::Values(-3, 0, 1));

// The first trial moves x(1) from 0.5 to 0.6: whether that is outside, by bound kind.
struct BoundCase {
  std::int32_t kind;
  float start, lo, hi;
  bool outside;
};

class BoundKind : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundKind, FirstTrialOutsideOrEvaluated) {
  const BoundCase& c = GetParam();
  OptRun o(1);
  o.limtyp[1] = c.kind;
  o.xmin(1) = c.lo;
  o.xmax(1) = c.hi;
  o.optimise(vec(c.start, 1.0f, 1.5f, 0.25f));
  const std::string trace = with_sentinels(o.run.report());
  EXPECT_EQ(trace.find(" X 1HORS LIMITE|") != std::string::npos, c.outside);
  EXPECT_EQ(trace.find(kEchec) != std::string::npos, !c.outside);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Optimizer, BoundKind,
    ::testing::Values(BoundCase{0, 0.5f, 0.0f, 0.0f, false},  // as the driver passes them
                      BoundCase{0, kNaN, 0.0f, 0.0f, false},
                      BoundCase{1, 0.5f, 0.0f, 0.55f, true}, BoundCase{1, 0.5f, 0.7f, 1.0f, false},
                      BoundCase{1, kNaN, 0.0f, 1.0f, true},
                      BoundCase{2, 0.5f, 0.0f, 0.55f, true}, BoundCase{2, 0.5f, 0.7f, 1.0f, true},
                      BoundCase{2, 0.5f, 0.0f, 1.0f, false}, BoundCase{2, kNaN, 0.0f, 1.0f, true},
                      BoundCase{3, 0.5f, 0.7f, 0.0f, true}, BoundCase{3, 0.5f, 0.0f, 0.55f, false},
                      BoundCase{-1, 0.5f, 0.7f, 0.0f, true}, BoundCase{-1, kNaN, 0.0f, 1.0f, true}));

// --- Rotation of the direction set ----------------------------------------------------------

DirSet identity() {
  DirSet v{};
  for (int j = 1; j <= kMaxDirections; ++j) v[j][j] = 1.0f;
  return v;
}

TEST(DirectionSet, TurnsTowardTheProgressInTwoVariables) {
  // Moves of 3 and 4 along the axes: the first direction is (0.6, 0.8); what is left
  // of (0, 4) once its part along it (3.2) is taken off is (-1.92, 1.44), of length 2.4.
  DirSet v = identity();
  DirVector dsum{0.0f, 3.0f, 4.0f};
  TurnLengths len;
  ASSERT_TRUE(turn_directions(dsum, 2, v, len));
  EXPECT_FLOAT_EQ(len.alfa1, 5.0f);
  EXPECT_FLOAT_EQ(v[1][1], 0.6f);
  EXPECT_FLOAT_EQ(v[1][2], 0.8f);
  EXPECT_FLOAT_EQ(v[2][1], -0.8f);
  EXPECT_FLOAT_EQ(v[2][2], 0.6f);
}

TEST(DirectionSet, NewSetIsOrthonormalAndLeadsWithTheWholeMove) {
  DirSet v = identity();
  v[1] = {0.0f, 0.6f, 0.8f, 0.0f, 0.0f};
  v[2] = {0.0f, -0.8f, 0.6f, 0.0f, 0.0f};
  DirVector dsum{0.0f, 0.3f, 0.1f, -0.05f, 0.2f};
  DirSet before = v;
  TurnLengths len;
  ASSERT_TRUE(turn_directions(dsum, 4, v, len));
  DirVector move{};
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) move[i] += dsum[j] * before[j][i];
  EXPECT_NEAR(len.alfa1, length(move, 4), 1e-6f);
  EXPECT_NEAR(len.alfa3, std::sqrt(0.05f * 0.05f + 0.2f * 0.2f), 1e-6f);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(v[1][i], move[i] / len.alfa1, 1e-6f);
  for (int j = 1; j <= 4; ++j) {
    for (int m = 1; m <= 4; ++m) {
      float d = 0.0f;
      for (int i = 1; i <= 4; ++i) d += v[j][i] * v[m][i];
      EXPECT_NEAR(d, j == m ? 1.0f : 0.0f, 1e-6f) << j << "," << m;
    }
  }
}

// A direction whose successful steps sum to exactly 0 leaves a progress vector of
// length 0: there is nothing to turn toward, and the set in force stays.
class DegenerateTurn : public ::testing::TestWithParam<DirVector> {};

TEST_P(DegenerateTurn, KeepsTheSetInForce) {
  DirSet v = identity();
  v[1] = {0.0f, 0.6f, 0.8f, 0.0f, 0.0f};
  v[2] = {0.0f, -0.8f, 0.6f, 0.0f, 0.0f};
  const DirSet before = v;
  TurnLengths len;
  EXPECT_FALSE(turn_directions(GetParam(), 4, v, len));
  EXPECT_EQ(v, before);
}

INSTANTIATE_TEST_SUITE_P(DirectionSet, DegenerateTurn,
                         ::testing::Values(DirVector{0.0f, 0.3f, 0.1f, -0.05f, 0.0f},
                                           DirVector{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));

}  // namespace
}  // namespace tavrin::inversion
