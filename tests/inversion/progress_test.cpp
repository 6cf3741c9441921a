// The progress line of a long run, on a clock the test moves by hand and a string
// stream in place of the terminal: when it appears, what it says, how often it is
// redrawn, and that it is erased at the end of each stage. The search and the optimizer
// report through it, and without it a run writes nothing to the error stream.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classic/classic_run.h"
#include "inversion/progress.h"
#include "classic/scratch_files.h"

namespace tavrin::inversion {
namespace {

// A stage as the test drives it: after each block of units, the clock moves on.
struct Block {
  int units;      // advance() calls in this block, each one unit further
  double after;   // seconds the clock moves after the block
};

struct ProgressCase {
  const char* name;
  int total;
  std::vector<Block> blocks;
  std::string shown;  // the error stream after the stage has ended; '\r' shown as '^'
};

class ProgressLine : public ::testing::TestWithParam<ProgressCase> {};

std::string visible(std::string s) {
  for (char& c : s) if (c == '\r') c = '^';
  return s;
}

// A line of n characters erased: back to its start, blanks over it, back again.
std::string erased(int n) { return "^" + std::string(n, ' ') + "^"; }

TEST_P(ProgressLine, OnTheErrorStream) {
  const ProgressCase& c = GetParam();
  double now = 100.0;
  std::ostringstream err;
  Progress p(err, [&now] { return now; });
  p.begin("Search", c.total, "trials");
  int done = 0;
  for (const Block& b : c.blocks) {
    for (int u = 0; u < b.units; ++u) p.advance(++done);
    now += b.after;
  }
  p.end();
  EXPECT_EQ(visible(err.str()) + "|", std::string(c.shown) + "|");
}

constexpr int N = Progress::kCheckEvery;

INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressLine,
    ::testing::Values(
        // A stage that ends within a second writes nothing at all.
        ProgressCase{"ShortStage", 4 * N, {{N, 0.3}, {N, 0.3}, {N, 0.3}, {N, 0.0}}, ""},
        // The clock is only read every kCheckEvery units: a second passing between two
        // readings shows at the next one, with the units done by then.
        ProgressCase{"AppearsAfterASecond",
                     3 * N,
                     {{N, 1.5}, {N, 0.0}, {N, 0.0}},
                     "^Search: 512 of 768 trials" + erased(25)},
        ProgressCase{"NotBeforeACheck", 3 * N, {{N - 1, 2.0}, {1, 0.0}, {N, 0.0}},
                     "^Search: 256 of 768 trials" + erased(25)},
        // Redrawn at most every quarter second, and erased by blanks the length of the line.
        ProgressCase{"RedrawnAtMostEveryQuarter",
                     100000,
                     {{N, 1.0}, {N, 0.1}, {N, 0.1}, {N, 0.1}, {N, 0.0}},
                     "^Search: 512 of 100000 trials^Search: 1280 of 100000 trials" + erased(29)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Progress, EachStageWaitsItsOwnSecondAndIsErasedAtItsEnd) {
  double now = 0.0;
  std::ostringstream err;
  Progress p(err, [&now] { return now; });
  p.begin("Search", N, "trials");
  now = 5.0;
  for (int k = 1; k <= N; ++k) p.advance(k);
  p.end();
  p.begin("Optimizer", 3000, "steps");
  now = 5.5;  // half a second of optimizer: not yet
  for (int k = 1; k <= N; ++k) p.advance(k);
  now = 6.0;
  for (int k = N + 1; k <= 2 * N; ++k) p.advance(k);
  p.end();
  EXPECT_EQ(visible(err.str()),
            "^Search: 256 of 256 trials" + erased(25) + "^Optimizer: 512 of 3000 steps" + erased(28));
}

TEST(Progress, LineStillShownIsErasedWhenTheRunStops) {
  double now = 0.0;
  std::ostringstream err;
  {
    Progress p(err, [&now] { return now; });
    p.begin("Optimizer", 5, "steps");
    now = 2.0;
    for (int k = 1; k <= N; ++k) p.advance(k);
  }
  EXPECT_EQ(visible(err.str()), "^Optimizer: 256 of 5 steps" + erased(25));
}

// Two grains (planes 1 twinned, 301 and 2 untwinned), the tensor fixed by search mode 5,
// 600 trials and 600 optimizer steps.
const std::string& kData = classic::testing::kTwoGrainData;
const std::string kParameters = "5 600 100 7 600 0 1\n0 0\n90 0 0 90 0.5000\n";

TEST(Progress, SearchAndOptimizerReportThroughItAndTheReportStaysTheSame) {
  classic::testing::ScratchFiles quiet("progress-off", kData, kParameters);
  classic::run_classic(quiet.units());

  double now = 0.0;
  std::ostringstream err;
  Progress p(err, [&now] { return std::exchange(now, now + 2.0); });  // two seconds per reading
  classic::testing::ScratchFiles shown("progress-on", kData, kParameters);
  classic::run_classic(shown.units(), &p);

  EXPECT_EQ(visible(err.str()), "^Search: 256 of 600 trials^Search: 512 of 600 trials" + erased(25) +
                                    "^Optimizer: 256 of 600 steps^Optimizer: 512 of 600 steps" + erased(27));
  EXPECT_EQ(shown.report(), quiet.report());
}

}  // namespace
}  // namespace tavrin::inversion
