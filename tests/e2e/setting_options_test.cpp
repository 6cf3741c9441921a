// The run settings given on the command line: on a DATA run they replace what PARAMETERS
// says, and the whole report is the one of a PARAMETERS file holding the values used; a
// table run without PARAMETERS takes the documented defaults.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

const fs::path kReference = fs::path(TAVRIN_TEST_DATA) / "e2e" / "reference";
const fs::path kExamples = fs::path(TAVRIN_SOURCE_DIR) / "examples";

// The PARAMETERS text with its first record replaced.
std::string with_run_record(const std::string& parameters, const std::string& record) {
  return record + parameters.substr(parameters.find('\n'));
}

TEST(SettingOptions, ReplaceTheRunRecordOfParametersInTheWholeReport) {
  struct Case {
    const char* set;
    const char* options;
    const char* edited;  // the run record that the options amount to
  };
  const Case cases[] = {
      {"small-trace", "--ntrial 50 --ipct 80 --seed 7 --maxit 20", "1 50 80 7 20 0 1"},
      {"small-trace", "--seed=31", "1 200 90 31 60 0 1"},
      {"groups-mode2", "--ntrial 30 --maxit 0", nullptr},
      {"carried-search-record-2", "--ntrial 2", "9 2 100 1 0 0 0"},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir(std::string("options-") + c.set);
    const std::string parameters = read_file(kReference / c.set / "PARAMETERS");
    write_file(dir / "PARAMETERS", parameters);
    fs::copy_file(kReference / c.set / "DATA", dir / "DATA");
    const RunResult given = run_tavrin(dir, std::string("-q ") + c.options + " PARAMETERS DATA OUTPUT");
    ASSERT_EQ(given.status, 0) << c.set << " " << c.options << ": " << given.err;

    // The same run with the values written into PARAMETERS.
    std::string record = c.edited ? c.edited : "";
    if (!c.edited) {
      // groups-mode2: the trials and steps replaced, the rest of its record kept.
      std::istringstream first(parameters);
      int mode, ntrial, ipct, seed, maxit, noprt, iverb;
      first >> mode >> ntrial >> ipct >> seed >> maxit >> noprt >> iverb;
      record = std::to_string(mode) + " 30 " + std::to_string(ipct) + " " + std::to_string(seed) + " 0 " +
               std::to_string(noprt) + " " + std::to_string(iverb);
    }
    write_file(dir / "PARAMETERS", with_run_record(parameters, record));
    fs::rename(dir / "OUTPUT", dir / "OUTPUT.given");
    const RunResult edited = run_tavrin(dir, "-q PARAMETERS DATA OUTPUT");
    ASSERT_EQ(edited.status, 0) << c.set << ": " << edited.err;
    const std::string diff = first_difference(edited.report, read_file(dir / "OUTPUT.given"));
    EXPECT_TRUE(diff.empty()) << c.set << " " << c.options << ": " << diff;
    fs::remove_all(dir);
  }
}

// The text of a JSON file without its list of inputs (which names PARAMETERS when there
// is one): every number of the run.
std::string numbers_of(const fs::path& json) {
  const std::string text = read_file(json);
  const auto at = text.find("\"inputs\": [");
  if (at == std::string::npos) return text;
  const auto end = text.find(text.compare(at + 11, 1, "]") == 0 ? "]" : "\n  ]", at);
  return text.substr(0, at) + text.substr(text.find(',', end) + 1);
}

RunResult run_in(const fs::path& dir, const std::string& arguments) {
  return run_tavrin(dir, arguments);
}

TEST(SettingOptions, TableRunWithoutParametersTakesTheDefaults) {
  const fs::path dir = scratch_dir("options-table");
  const std::string table = (kExamples / "table-vertical-sigma1" / "twins.csv").string();
  struct Case {
    const char* options;
    const char* parameters;  // the PARAMETERS that gives the same run
  };
  const Case cases[] = {
      {"", "1 10000 90 1 300 0 0\n0 0\n"},
      {"--ntrial 300 --ipct 70 --seed 5 --maxit 40", "1 300 70 5 40 0 0\n0 0\n"},
  };
  for (const Case& c : cases) {
    write_file(dir / "PARAMETERS", c.parameters);
    const RunResult alone = run_in(dir, std::string(c.options) + " --json alone.json --data-csv '" + table + "'");
    ASSERT_EQ(alone.status, 0) << c.options << ": " << alone.err;
    const RunResult with = run_in(dir, "--json with.json --data-csv '" + table + "' PARAMETERS");
    ASSERT_EQ(with.status, 0) << c.options << ": " << with.err;
    EXPECT_EQ(numbers_of(dir / "alone.json"), numbers_of(dir / "with.json")) << c.options;
    EXPECT_EQ(read_file(dir / "alone.json").find("\"role\": \"parameters\""), std::string::npos) << c.options;
  }
  // On a table run with PARAMETERS the options replace its values too.
  write_file(dir / "PARAMETERS", "1 10000 90 25 300 0 0\n0 0\n");
  const RunResult replaced = run_in(dir, "--ntrial 300 --ipct 70 --seed 5 --maxit 40 --json replaced.json --data-csv '" +
                                             table + "' PARAMETERS");
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(numbers_of(dir / "replaced.json"), numbers_of(dir / "with.json"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
