// The optimizer's moves as the report writes them.
#include "classic/optimizer_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/optimizer.h"
#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using testing::ScratchUnits;
using testing::with_sentinels;

const std::string kHeader = "             I= 1      I= 2      I= 3      I= 4      I=|\n";

std::string k_line(int k, const char* f0) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "  K=%3d            F0= %s|\n|\n", k, f0);
  return buf;
}

// A step record: the header, the point, what came of it, and the step's result line.
std::string step(const char* point, const char* outcome, int k, const char* f0) {
  return "|\n" + kHeader + "     X(I)=" + point + "|\n" + outcome + k_line(k, f0);
}
std::string cycle(const char* steps) { return "|\n" + kHeader + "|\n     E(I)=" + steps + "|\n"; }

const char* const kEchec = "           ECHEC|\n";

// Without a plane the misfit is 0 everywhere: every step fails, each failure halves
// and reverses its direction's step.
TEST(OptimizerTrace, FlatMisfitEveryStepFails) {
  ScratchUnits run;
  run.open_report();
  const core::TwinDataSet data;
  const core::MisfitEvaluator evaluator(data, 1);
  core::MisfitWorkspace w = evaluator.make_workspace();
  ReportTrace trace(run.units);
  core::optimize(evaluator, core::StressParameters{{0.5f, 1.0f, 1.5f, 0.25f}}, 5, w, &trace);
  const std::string expected =
      "|\n" + k_line(0, "0.0000E+00") + cycle("   0.1000    0.1000    0.1000    0.1000") +
      step("   0.6000    1.0000    1.5000    0.2500", kEchec, 1, "0.0000E+00") +
      step("   0.5000    1.1000    1.5000    0.2500", kEchec, 2, "0.0000E+00") +
      step("   0.5000    1.0000    1.6000    0.2500", kEchec, 3, "0.0000E+00") +
      step("   0.5000    1.0000    1.5000    0.3500", kEchec, 4, "0.0000E+00") +
      cycle("  -0.0500   -0.0500   -0.0500   -0.0500") +
      step("   0.4500    1.0000    1.5000    0.2500", kEchec, 5, "0.0000E+00");
  EXPECT_EQ(with_sentinels(run.report()), expected);
}

}  // namespace
}  // namespace tavrin::classic
