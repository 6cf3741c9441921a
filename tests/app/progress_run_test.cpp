// The search and the optimizer of a classic run report through the console's progress
// line, and the report stays the same with it or without it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "classic/classic_run.h"
#include "classic/scratch_files.h"
#include "console/progress_line.h"

namespace tavrin::app {
namespace {

std::string visible(std::string s) {
  for (char& c : s) if (c == '\r') c = '^';
  return s;
}

std::string erased(int n) { return "^" + std::string(n, ' ') + "^"; }

// Two grains (planes 1 twinned, 301 and 2 untwinned), the tensor fixed by search mode 5,
// 600 trials and 600 optimizer steps.
const std::string& kData = classic::testing::kTwoGrainData;
const std::string kParameters = "5 600 100 7 600 0 1\n0 0\n90 0 0 90 0.5000\n";

TEST(ProgressOfARun, SearchAndOptimizerReportThroughItAndTheReportStaysTheSame) {
  classic::testing::ScratchFiles quiet("progress-off", kData, kParameters);
  classic::run_classic(quiet.units());

  double now = 0.0;
  std::ostringstream err;
  console::Progress p(err, [&now] { return std::exchange(now, now + 2.0); });  // two seconds per reading
  classic::testing::ScratchFiles shown("progress-on", kData, kParameters);
  classic::run_classic(shown.units(), &p);

  EXPECT_EQ(visible(err.str()), "^Search: 256 of 600 trials^Search: 512 of 600 trials" + erased(25) +
                                    "^Optimizer: 256 of 600 steps^Optimizer: 512 of 600 steps" + erased(27));
  EXPECT_EQ(shown.report(), quiet.report());
}

}  // namespace
}  // namespace tavrin::app
