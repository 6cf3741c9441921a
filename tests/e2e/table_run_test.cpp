// A run on a table of planes: the same tensor as the DATA file written from it (to
// within the rounding of DATA to whole degrees), no report, and rejected rows named.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

const fs::path kExamples = fs::path(TAVRIN_SOURCE_DIR) / "examples";

RunResult run_table(const fs::path& dir, const std::string& table, const std::string& options = "") {
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_EXE) + "' " + options +
                          " --data-csv '" + table + "' PARAMETERS </dev/null >stdout.txt 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = read_file(dir / "stderr.txt");
  r.out = read_file(dir / "stdout.txt");
  return r;
}

TEST(TableRun, GivesTheSummaryOfTheTableWithoutAReport) {
  const fs::path dir = scratch_dir("table-run");
  fs::copy_file(kExamples / "table-vertical-sigma1" / "PARAMETERS", dir / "PARAMETERS");
  const RunResult r = run_table(dir, (kExamples / "table-vertical-sigma1" / "twins.csv").string(), "--json r.json");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first = "tavrin 1.4 on PARAMETERS 'PARAMETERS', TABLE '" +
                            (kExamples / "table-vertical-sigma1" / "twins.csv").string() + "'\nStress found";
  EXPECT_EQ(r.out.rfind(first, 0), 0u) << r.out;
  EXPECT_NE(r.out.find("  planes               300 kept: 121 twinned, 179 untwinned\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("  report"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "r.json"));
  fs::remove_all(dir);
}

TEST(TableRun, RejectedRowsAreNamedAndNothingIsWritten) {
  const fs::path dir = scratch_dir("table-run-rejected");
  fs::copy_file(kExamples / "table-vertical-sigma1" / "PARAMETERS", dir / "PARAMETERS");
  write_file(dir / "t.csv",
             "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"
             "1,10,80,200,60,yes\n"
             "1,10,95,100,60,no\n");
  const RunResult r = run_table(dir, "t.csv", "--json r.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("t.csv:3:", 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(dir / "r.json"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
