// A run on a table of planes: the same tensor as the DATA file written from it (to
// within the rounding of DATA to whole degrees), no report, and rejected rows named.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

const fs::path kExamples = fs::path(TAVRIN_SOURCE_DIR) / "examples";

RunResult run_table(const fs::path& dir, const std::string& table, const std::string& options = "",
                    const std::string& parameters = "PARAMETERS") {
  const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_EXE) + "' " + options +
                          " --data-csv '" + table + "' " + parameters + " </dev/null >stdout.txt 2>stderr.txt";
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
                            (kExamples / "table-vertical-sigma1" / "twins.csv").string() +
                            "', sample 'SYNTHETIC CALCITE E-TWIN DATA MADE BY TAVRIN-SYNTH'\nStress found";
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

const fs::path kSheets = fs::path(TAVRIN_TEST_DATA) / "e2e" / "fixtures" / "spreadsheets";

// The same 150 planes as four sheets: the pole form tavrin-convert writes; a European
// export (byte-order mark, CRLF, semicolons, decimal commas, Y/N, the header 'Grain;C
// trend;C plunge;Pole trend;Pole plunge;Twinned'); dip direction and dip; tab-separated
// strike and dip with units in the headers and x for twinned. Each runs as it is, without
// a warning, to the same tensor.
TEST(TableRun, EverySheetOfTheSamePlanesGivesTheSameTensor) {
  // The first line names the table; the summary below it must not differ.
  const auto summary = [](const std::string& out) { return out.substr(out.find('\n') + 1); };
  const fs::path dir = scratch_dir("table-run-sheets");
  fs::copy_file(kSheets / "PARAMETERS", dir / "PARAMETERS");
  const RunResult poles = run_table(dir, (kSheets / "poles.csv").string());
  ASSERT_EQ(poles.status, 0) << poles.err;
  EXPECT_EQ(poles.err, "");
  EXPECT_NE(poles.out.find("  planes               150 kept: 56 twinned, 94 untwinned\n"), std::string::npos) << poles.out;
  for (const char* sheet : {"european.csv", "dip-direction.csv", "strike.csv"}) {
    const RunResult r = run_table(dir, (kSheets / sheet).string());
    EXPECT_EQ(r.status, 0) << sheet << r.err;
    EXPECT_EQ(r.err, "") << sheet;
    EXPECT_EQ(summary(r.out), summary(poles.out)) << sheet;
  }
  // Headers no rule knows, named with --columns.
  std::string own = read_file(kSheets / "european.csv");
  own.replace(own.find("Grain;C trend;C plunge;Pole trend;Pole plunge;Twinned"), 53, "Korn;C Az;C Pl;P Az;P Pl;Zwilling");
  write_file(dir / "own.csv", own);
  const RunResult mapped =
      run_table(dir, "own.csv", "--columns 'grain=Korn,c_trend=C Az,c_plunge=C Pl,pole_trend=P Az,pole_plunge=P Pl,twinned=Zwilling'");
  EXPECT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(mapped.err, "");
  EXPECT_EQ(summary(mapped.out), summary(poles.out));
  fs::remove_all(dir);
}

// The sample's name in the JSON (and the figure's headline): --title, else the table's
// "# title:" comment, else the file's name.
TEST(TableRun, TheSampleIsNamed) {
  const fs::path dir = scratch_dir("table-run-title");
  fs::copy_file(kSheets / "PARAMETERS", dir / "PARAMETERS");
  struct Case {
    const char* sheet;
    std::string options;
    std::string title;
  } cases[] = {
      {"poles.csv", "", "Horizontal compression, 50 grains"},
      {"european.csv", "", "european"},
      {"poles.csv", "--title 'Mont Ventoux, site 4'", "Mont Ventoux, site 4"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_table(dir, (kSheets / c.sheet).string(), "-q --json r.json " + c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(dir / "r.json").find("\"title\": \"" + c.title + "\","), std::string::npos) << c.sheet;
  }
  fs::remove_all(dir);
}

// A pole 89.4 degrees from its c axis: the run and --check warn at its own line, with
// its grain, and --check's status says so.
TEST(TableRun, APoleOffItsCAxisIsWarnedAtItsLine) {
  const fs::path dir = scratch_dir("table-run-off-axis");
  write_file(dir / "PARAMETERS", "1 10000 90 12345 300 0 0\n0 0\n");
  write_file(dir / "t.csv",
             "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"
             "1,0,90,0,63.7,yes\n"
             "1,0,90,120,0.6,no\n"
             "2,10,40,10,66,no\n");
  const std::string warning =
      "t.csv:3:8: warning: Pole '120/0.6' of grain 1 lies 89.4 degrees from its c axis '0/90', outside 26 +- 3: an e "
      "plane's pole lies about 26 degrees from it\n";
  const RunResult run = run_table(dir, "t.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, warning);

  const RunResult check = run_table(dir, "t.csv", "--check");
  EXPECT_EQ(check.status, 3);
  EXPECT_EQ(check.err, warning);
  EXPECT_EQ(check.out, "Checked 'PARAMETERS' and 't.csv': 2 grains, 3 twin planes, 3 kept (1 twinned); 1 warning\n");

  // Without PARAMETERS every plane is kept; with the sheet as it should be, no warning.
  const RunResult alone = run_table(dir, (kSheets / "european.csv").string(), "--check", "");
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out, "Checked '" + (kSheets / "european.csv").string() +
                           "': 50 grains, 150 twin planes, 150 kept (56 twinned); no warning\n");

  // A table without a row: a warning at its header, and no tensor made up from nothing;
  // the check refuses it as the run does, with the same words and status.
  write_file(dir / "empty.csv", "# title: nothing yet\ngrain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n");
  const RunResult empty_check = run_table(dir, "empty.csv", "--check");
  EXPECT_EQ(empty_check.status, 1);
  EXPECT_EQ(empty_check.err,
            "empty.csv:2:1: warning: No twin plane is kept: the inversion needs twinned and untwinned planes\n"
            "empty.csv:2:1: Expected twinned and untwinned planes to invert, found 0 twinned and 0 untwinned\n");
  EXPECT_EQ(empty_check.out, "");
  const RunResult empty_run = run_table(dir, "empty.csv", "--json r.json");
  EXPECT_EQ(empty_run.status, 1);
  EXPECT_EQ(empty_run.err, empty_check.err);
  EXPECT_FALSE(fs::exists(dir / "r.json"));

  write_file(dir / "bad.csv", "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,0,95,0,63.7,yes\n");
  const RunResult bad = run_table(dir, "bad.csv", "--check");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "bad.csv:2:5: Expected a plunge from -90 to 90 in 'c_plunge', found '95'\n");
  fs::remove_all(dir);
}

// Whatever a run refuses, --check refuses with the same last line and status 1: input
// past a bound (made here, read in linear time or the test would not end), input that is
// not text, planes no run takes. Every echoed byte is escaped.
TEST(TableRun, CheckGivesTheRunsVerdictOnBadInput) {
  const fs::path dir = scratch_dir("table-run-bad-input");
  const std::string header = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n";
  std::string long_row = header + std::string(10 << 20, ',') + "\n";
  std::string many = header;
  for (int r = 0; r < 65536; ++r) many += "1,155,4,175,22,no\n";
  struct Case {
    const char* name;
    std::string text;  // empty: the table is /dev/zero
    std::string last;  // the last line both write; FILE stands for the table
  } cases[] = {
      {"a 10 MB row", long_row, "FILE:2:65537: Expected a line of at most 65536 bytes, found a longer one"},
      {"/dev/zero", "", "FILE:1:1: Expected text, found the byte '\\x00' (a binary file, or text in UTF-16 without "
                        "its byte-order mark)"},
      {"UTF-16", std::string("\xFF\xFEg\0r\0", 6),
       "FILE:1:1: Expected text in UTF-8, found a UTF-16 byte-order mark '\\xFF\\xFE'; save the file as UTF-8"},
      {"an escape byte", header + "1,15\x1B[31m5,4,175,22,yes\n",
       "FILE:2:3: Expected a number in 'c_trend', found '15\\x1B[31m5'"},
      {"a header without rows", header,
       "FILE:1:1: Expected twinned and untwinned planes to invert, found 0 twinned and 0 untwinned"},
      {"twinned planes alone", header + "1,155,4,175,22,yes\n",
       "FILE:1:1: Expected twinned and untwinned planes to invert, found 1 twinned and 0 untwinned"},
      {"65,536 rows", many, "FILE:65537:1: Expected at most 65535 twin planes, one a row, found more from this row on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string table = c.text.empty() ? "/dev/zero" : "t.csv";
    if (!c.text.empty()) write_file(dir / "t.csv", c.text);
    std::string last = c.last;
    last.replace(0, 4, table);
    const RunResult check = run_table(dir, table, "--check", "");
    const RunResult run = run_table(dir, table, "-q --ntrial 100 --json r.json", "");
    for (const RunResult* r : {&check, &run}) {
      EXPECT_EQ(r->status, 1);
      const std::size_t start = r->err.rfind('\n', r->err.size() - 2);
      EXPECT_EQ(r->err.substr(start == std::string::npos ? 0 : start + 1), last + "\n");
      EXPECT_EQ(r->out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "r.json"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
