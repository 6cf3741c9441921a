// The report of a tensor (axes, function value, ratio, planes down to the threshold),
// as the run writes it after relabelling the axes so that R lies within 0..1, and the
// final listing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "classic/report.h"
#include "core/plane_order.h"
#include "core/stress_tensor.h"
#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using core::StressParameters;
using testing::ScratchFiles;
using Lines = std::vector<std::string>;

constexpr float kPi = 3.141593f;
constexpr float kDeg = kPi / 180.0f;

StressParameters vec(float a, float b, float c, float d) { return StressParameters{{a, b, c, d}}; }

struct Reported {
  StressParameters x;  // relabelled
  Lines lines;
};

// The solution block of x, relabelled first as the run does, with no plane listed.
Reported report_of(StressParameters x, float f = 0.0f) {
  ScratchFiles files("solution", "");
  core::relabel_into_unit_ratio(x);
  write_solution(files.units(), x, f, 0, {}, core::TwinDataSet{});
  return {x, files.report()};
}

// The direction and plunge part of the SIGMA line of axis i (1..3).
std::string axis_text(const Lines& lines, int i) { return lines.at(2 * (i - 1)).substr(26, 38); }

TEST(Report, AxesFunctionValueAndRatio) {
  // Euler angles chosen so that axis 2 rises toward azimuth 30 at 20 degrees and axis 3
  // rises steeply: both are reported by their downward ends. Axis 1 is horizontal.
  const Reported r = report_of(vec(0.0f, -20.0f * kDeg, 30.0f * kDeg, 0.5f), 12.345f);
  const Lines want = {
      "                   SIGMA 1   DIRECTION    120.   PENDAGE      0.                0.000|",
      "|",
      "                   SIGMA 2   DIRECTION    210.   PENDAGE     20.               -0.349|",
      "|",
      "                   SIGMA 3   DIRECTION     30.   PENDAGE     70.                0.524|",
      "|",
      "                   VALEUR DE LA FONCTION       12.35  RAPPORT R  0.500          0.500|",
      "|",
      "|",
      "|",
      "|",
      "         ******************************************|",
      "|",
  };
  EXPECT_EQ(r.lines, want);
}

TEST(Report, VerticalAxisHasDirectionZero) {
  const Reported r = report_of(vec(0.0f, 0.0f, 0.0f, 0.25f));
  EXPECT_EQ(r.lines[4], "                   SIGMA 3   DIRECTION      0.   PENDAGE     90.                0.000|");
}

TEST(Report, RatioInsideZeroToOneIsKept) {
  for (const float R : {0.0f, 1.0f, 0.3f}) {
    const StressParameters x = vec(0.3f, -1.1f, 2.0f, R);
    const Reported r = report_of(x);
    EXPECT_EQ(r.x, x) << "R = " << R;
  }
}

TEST(Report, RatioAboveOneExchangesSigmaOneAndTwo) {
  struct Case {
    float x1;
    float r;
    float want_x1;
    float want_r;
  };
  const Case cases[] = {
      {0.3f, 2.0f, -((-0.3f) + 0.5f * kPi), 0.5f},
      {-2.0f, 2.0f, -((2.0f + 0.5f * kPi) - kPi), 0.5f},  // the quarter turn wraps past pi
      {0.3f, 1.0000001f, -((-0.3f) + 0.5f * kPi), 1.0f / 1.0000001f},
  };
  for (const auto& c : cases) {
    const Reported before = report_of(vec(c.x1, -1.1f, 2.0f, 0.5f));
    const Reported after = report_of(vec(c.x1, -1.1f, 2.0f, c.r));
    EXPECT_FLOAT_EQ(after.x.x[0], c.want_x1);
    EXPECT_EQ(after.x.x[1], -1.1f);
    EXPECT_EQ(after.x.x[2], 2.0f);
    EXPECT_EQ(after.x.x[3], c.want_r);
    EXPECT_EQ(axis_text(after.lines, 1), axis_text(before.lines, 2)) << c.r;
    EXPECT_EQ(axis_text(after.lines, 2), axis_text(before.lines, 1)) << c.r;
    EXPECT_EQ(axis_text(after.lines, 3), axis_text(before.lines, 3)) << c.r;
  }
}

TEST(Report, NegativeRatioExchangesSigmaTwoAndThree) {
  const StressParameters angle_sets[] = {vec(0.3f, -1.1f, 2.0f, 0), vec(-2.5f, 0.7f, -0.4f, 0), vec(1.0f, 2.0f, 3.0f, 0)};
  for (StressParameters x : angle_sets) {
    x.x[3] = 0.5f;
    const Reported before = report_of(x);
    x.x[3] = -1.0f;
    const Reported after = report_of(x);
    EXPECT_EQ(after.x.x[3], 0.5f);
    EXPECT_EQ(axis_text(after.lines, 1), axis_text(before.lines, 1));
    EXPECT_EQ(axis_text(after.lines, 2), axis_text(before.lines, 3));
    EXPECT_EQ(axis_text(after.lines, 3), axis_text(before.lines, 2));
    // New angles: a = -x[2] in 0..2 pi, b = -x[1] and c = -x[0] in 0..pi.
    EXPECT_GE(-after.x.x[2], 0.0f);
    EXPECT_LE(-after.x.x[2], 2.0f * kPi);
    EXPECT_GE(-after.x.x[1], 0.0f);
    EXPECT_LE(-after.x.x[1], kPi);
    EXPECT_GE(-after.x.x[0], 0.0f);
    EXPECT_LE(-after.x.x[0], kPi);
  }
}

TEST(Report, NegativeRatioWithVerticalSigmaTwo) {
  // sigma 2 vertical and sigma 1 horizontal: after the exchange sigma 3 is vertical and
  // sigma 1 keeps its direction whichever half turn it points into; the horizontal
  // sigma 2 is the former sigma 3 line, printed by either of its ends.
  struct Case {
    float x3;
    const char* sigma1;
    const char* sigma2;
  };
  const Case cases[] = {
      {30.0f * kDeg, "   DIRECTION    120.   PENDAGE      0.", "   DIRECTION     30.   PENDAGE      0."},
      {210.0f * kDeg, "   DIRECTION    300.   PENDAGE      0.", "   DIRECTION    210.   PENDAGE      0."},
      {-60.0f * kDeg, "   DIRECTION     30.   PENDAGE      0.", "   DIRECTION    300.   PENDAGE      0."},
      {100.0f * kDeg, "   DIRECTION    190.   PENDAGE      0.", "   DIRECTION    100.   PENDAGE      0."},
  };
  for (const auto& c : cases) {
    const Reported before = report_of(vec(0.0f, -90.0f * kDeg, c.x3, 0.5f));
    const Reported after = report_of(vec(0.0f, -90.0f * kDeg, c.x3, -1.0f));
    EXPECT_EQ(axis_text(before.lines, 1), c.sigma1);
    EXPECT_EQ(axis_text(after.lines, 1), c.sigma1);
    EXPECT_EQ(axis_text(after.lines, 2), c.sigma2);
    EXPECT_EQ(axis_text(after.lines, 3), "   DIRECTION      0.   PENDAGE     90.");
    EXPECT_EQ(after.x.x[3], 0.5f);
  }
}

TEST(Report, RatioNotANumberIsLeftAsItIs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Reported r = report_of(vec(0.3f, -1.1f, 2.0f, nan));
  EXPECT_EQ(r.x.x[0], 0.3f);
  EXPECT_TRUE(std::isnan(r.x.x[3]));
}

// Planes with identifiers 1..n, the even ones untwinned.
core::TwinDataSet numbered_planes(int n) {
  core::TwinDataSet data;
  for (int i = 1; i <= n; ++i) data.add(core::TwinPlane{.identifier = i, .twinned = i % 2 != 0});
  return data;
}

TEST(Report, PlanesDownToTheThresholdFourteenPerLine) {
  ScratchFiles files("identifiers", "");
  const core::TwinDataSet data = numbered_planes(17);
  std::vector<std::int32_t> kept;
  for (int k = 0; k < 17; ++k) kept.push_back(16 - k);
  write_solution(files.units(), vec(0.3f, -1.1f, 2.0f, 0.5f), 0.0f, 17, kept, data);
  const Lines got = files.report();
  ASSERT_EQ(got.size(), 14u);
  EXPECT_EQ(got[9], "   17  -16   15  -14   13  -12   11  -10    9   -8    7   -6    5   -4|");
  EXPECT_EQ(got[10], "    3   -2    1|");
}

TEST(Report, UnwrittenPlaceOfTheKeptOrderPrintsZero) {
  ScratchFiles files("unwritten", "");
  const core::TwinDataSet data = numbered_planes(17);
  std::vector<std::int32_t> kept(17, -1);
  kept[0] = 3;  // the kept order holds one plane; the list reads three places
  write_solution(files.units(), vec(0.3f, -1.1f, 2.0f, 0.5f), 0.0f, 3, kept, data);
  EXPECT_EQ(files.report().at(9), "   -4    0    0|");
}

TEST(Report, FinalListingInBlocksOfFourteen) {
  ScratchFiles files("final", "");
  const core::TwinDataSet data = numbered_planes(15);
  const core::MisfitEvaluator evaluator(data, 1);
  core::MisfitWorkspace w = evaluator.make_workspace();
  // Plane i (from 0) at 0.0625 (i + 1) - 0.5: the highest plane last.
  std::vector<float> tau;
  for (int i = 0; i < 15; ++i) tau.push_back(0.0625f * static_cast<float>(i + 1) - 0.5f);
  core::PlaneOrder::load(w, tau.data());
  core::PlaneOrder::sort_decreasing(w);
  write_final_listing(files.units(), w.order(), w.sorted_shear(), data);
  const Lines want = {
      "|",
      "     15      -14       13      -12       11      -10        9       -8        7       -6        5       -4        3       -2|",
      "   0.438    0.375    0.313    0.250    0.188    0.125    0.063    0.000   -0.063   -0.125   -0.188   -0.250   -0.313   -0.375|",
      "|",
      "      1|",
      "  -0.438|",
  };
  EXPECT_EQ(files.report(), want);
}

}  // namespace
}  // namespace tavrin::classic
