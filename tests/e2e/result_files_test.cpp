// The files beside the report: the JSON document, the figure page and the summary that
// ends a batch run's standard output; and the paths refused before the run starts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

const fs::path kExample = fs::path(TAVRIN_SOURCE_DIR) / "examples" / "vertical-sigma1";

fs::path example_dir(const std::string& name) {
  const fs::path dir = scratch_dir(name);
  fs::copy_file(kExample / "PARAMETERS", dir / "PARAMETERS");
  fs::copy_file(kExample / "DATA", dir / "DATA");
  return dir;
}

TEST(ResultFiles, WrittenBesideTheReportAndNamedInTheSummary) {
  const fs::path dir = example_dir("result-files");
  const RunResult r = run_tavrin(dir, "--json result.json --plot page.pdf --crss 10 PARAMETERS DATA OUTPUT");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(fs::file_size(dir / "result.json"), 1000u);
  EXPECT_EQ(read_file(dir / "page.pdf").substr(0, 5), "%PDF-");
  // The summary is the last block of the standard output.
  const auto at = r.out.rfind("Stress found");
  ASSERT_NE(at, std::string::npos);
  const std::string summary = r.out.substr(at);
  for (const char* line : {"  report               OUTPUT\n", "  JSON                 result.json\n",
                           "  figure               page.pdf\n", "MPa from CRSS 10 MPa\n"}) {
    EXPECT_NE(summary.find(line), std::string::npos) << line;
  }
  // The report itself is the classic one, with or without the files beside it.
  const fs::path plain = example_dir("result-files-plain");
  const RunResult p = run_tavrin(plain);
  EXPECT_EQ(p.report, r.report);
  fs::remove_all(dir);
  fs::remove_all(plain);
}

TEST(ResultFiles, QuietRunHasNoSummary) {
  const fs::path dir = example_dir("result-files-quiet");
  const RunResult r = run_tavrin(dir, "-q --json result.json PARAMETERS DATA OUTPUT");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::exists(dir / "result.json"));
  fs::remove_all(dir);
}

TEST(ResultFiles, PathThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  struct Case {
    const char* name;
    const char* options;
  };
  const Case cases[] = {
      {"json in a missing folder", "--json no/such/folder/result.json"},
      {"figure in a missing folder", "--plot no/such/folder/page.png"},
      {"json path is a folder", "--json ."},
  };
  for (const Case& c : cases) {
    const fs::path dir = example_dir("result-files-refused");
    const RunResult r = run_tavrin(dir, std::string(c.options) + " PARAMETERS DATA OUTPUT");
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_FALSE(r.err.empty()) << c.name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir / "OUTPUT")) << c.name;
    fs::remove_all(dir);
  }
}

// The analyses write their blocks into the JSON document; the report stays the classic one.
TEST(ResultFiles, AnalysesAddTheirBlocks) {
  const fs::path dir = example_dir("result-files-analyses");
  const RunResult r =
      run_tavrin(dir, "-q --json result.json --bootstrap 20 --bootstrap-seed 3 --ipct-scan 90:100:10 --restarts 3 PARAMETERS DATA OUTPUT");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string json = read_file(dir / "result.json");
  for (const char* block : {"\"uncertainty\"", "\"ipct_scan\"", "\"restarts\"", "\"recommended\""}) {
    EXPECT_NE(json.find(block), std::string::npos) << block;
  }
  const fs::path plain = example_dir("result-files-analyses-plain");
  EXPECT_EQ(run_tavrin(plain, "-q PARAMETERS DATA OUTPUT").report, r.report);
  fs::remove_all(dir);
  fs::remove_all(plain);
}

// The likelihood method gives the summary's, the JSON's and the figure's tensor; the report
// stays the classic one, byte for byte.
TEST(ResultFiles, LikelihoodMethodLeavesTheReportClassic) {
  const fs::path dir = example_dir("result-files-likelihood");
  const RunResult r =
      run_tavrin(dir, "--method likelihood --bootstrap 20 --json result.json --plot page.svg PARAMETERS DATA OUTPUT");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string json = read_file(dir / "result.json");
  for (const char* field : {"\"method\": \"likelihood\"", "\"misclassified_fraction\"", "\"threshold_spread\"",
                            "\"likelihood\": {", "\"classic\": {", "\"uncertainty\": {"}) {
    EXPECT_NE(json.find(field), std::string::npos) << field;
  }
  EXPECT_NE(r.out.find("of the planes disagree with any tensor of this family"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("20 replicates, 0 failed, seed"), std::string::npos) << r.out;
  EXPECT_NE(read_file(dir / "page.svg").size(), 0u);
  const fs::path plain = example_dir("result-files-likelihood-plain");
  EXPECT_EQ(run_tavrin(plain, "-q PARAMETERS DATA OUTPUT").report, r.report);
  fs::remove_all(dir);
  fs::remove_all(plain);
}

// --tensors auto on the shipped two-event sample finds two tensors and writes both; on a
// one-event sample it keeps one. So does the likelihood's mixture, whose verdict rests on
// the information scores and whose tensors carry their spread and misclassified share;
// the report stays the classic run's.
TEST(ResultFiles, TensorCountOfOneAndTwoEventSamples) {
  struct Case {
    const char* example;
    const char* method;   // the options of the method
    const char* tensors;  // the count expected in the JSON document
    bool second;
  };
  const Case cases[] = {{"two-events", "", "\"tensors\": 2", true},
                        {"horizontal-compression", "", "\"tensors\": 1", false},
                        {"two-events", "--method likelihood ", "\"tensors\": 2", true},
                        {"horizontal-compression", "--method likelihood ", "\"tensors\": 1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + " " + c.method);
    const fs::path dir = scratch_dir(std::string("tensors-") + c.example);
    const fs::path from = fs::path(TAVRIN_SOURCE_DIR) / "examples" / c.example;
    fs::copy_file(from / "PARAMETERS", dir / "PARAMETERS");
    fs::copy_file(from / "DATA", dir / "DATA");
    const RunResult r =
        run_tavrin(dir, std::string("-q ") + c.method + "--tensors auto --json result.json PARAMETERS DATA OUTPUT");
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(read_file(dir / "result.json"));
    const std::string json = read_file(dir / "result.json");
    EXPECT_NE(json.find(c.tensors), std::string::npos);
    EXPECT_EQ(doc.contains("second_tensor"), c.second);
    if (*c.method != '\0') {
      EXPECT_EQ(doc["method"], "likelihood");
      EXPECT_NE(doc["tensor_count"]["statement"].get<std::string>().find("information scores"), std::string::npos);
      for (const char* tensor : {"optimized", "second_tensor"}) {
        if (!doc.contains(tensor)) continue;
        EXPECT_TRUE(doc[tensor]["misclassified_fraction"].is_number()) << tensor;
        EXPECT_GT(doc[tensor]["threshold_spread"].get<double>(), 0.0) << tensor;
      }
      const fs::path plain = scratch_dir(std::string("tensors-plain-") + c.example);
      fs::copy_file(from / "PARAMETERS", plain / "PARAMETERS");
      fs::copy_file(from / "DATA", plain / "DATA");
      EXPECT_EQ(run_tavrin(plain, "-q PARAMETERS DATA OUTPUT").report, r.report);
      fs::remove_all(plain);
    }
    fs::remove_all(dir);
  }
}

// --ipct auto: the result is the recommended row of the scan, every plane counted under
// its tensor and threshold; the report stays the run at the PARAMETERS ipct.
TEST(ResultFiles, IpctAutoMakesTheRecommendedRowTheResult) {
  const fs::path dir = example_dir("ipct-auto");
  const RunResult r = run_tavrin(dir, "-q --ipct auto --ipct-scan 85:100:5 --json result.json PARAMETERS DATA OUTPUT");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(read_file(dir / "result.json"));
  const nlohmann::json& scan = doc["ipct_scan"];
  EXPECT_EQ(doc["settings"]["ipct"], "auto");
  EXPECT_EQ(doc["settings"]["ipct_parameters"], 90);
  ASSERT_TRUE(scan["recommended"].is_number());
  EXPECT_EQ(doc["settings"]["ipct_chosen"], scan["recommended"]);
  EXPECT_EQ(scan["is_result"], true);
  const nlohmann::json* chosen = nullptr;
  for (const nlohmann::json& row : scan["rows"]) {
    if (row["ipct"] == scan["recommended"]) chosen = &row;
  }
  ASSERT_NE(chosen, nullptr);
  EXPECT_NE((*chosen)["ipct"], 90) << "the example's recommended ipct differs from its PARAMETERS'";
  EXPECT_EQ(doc["optimized"]["parameters"], (*chosen)["solution"]["parameters"]);
  EXPECT_EQ(doc["optimized"]["threshold"], (*chosen)["solution"]["threshold"]);
  EXPECT_EQ(doc["counts"]["twinned_below_threshold"], (*chosen)["twinned_below"]);
  EXPECT_EQ(doc["counts"]["untwinned_above_threshold"], (*chosen)["untwinned_above"]);
  const fs::path plain = example_dir("ipct-auto-plain");
  EXPECT_EQ(run_tavrin(plain, "-q PARAMETERS DATA OUTPUT").report, r.report);
  fs::remove_all(dir);
  fs::remove_all(plain);
}

// A two-event run with a bootstrap: each tensor its own cones, about its own axes.
TEST(ResultFiles, TwoTensorsEachWithTheirCones) {
  const fs::path dir = scratch_dir("two-tensor-bootstrap");
  const fs::path from = fs::path(TAVRIN_SOURCE_DIR) / "examples" / "two-events";
  fs::copy_file(from / "PARAMETERS", dir / "PARAMETERS");
  fs::copy_file(from / "DATA", dir / "DATA");
  const RunResult r = run_tavrin(dir, "--tensors 2 --bootstrap 6 --json result.json PARAMETERS DATA OUTPUT");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(read_file(dir / "result.json"));
  for (const char* block : {"uncertainty", "second_uncertainty"}) {
    ASSERT_TRUE(doc.contains(block)) << block;
    EXPECT_EQ(doc[block]["replicates"], 6) << block;
    EXPECT_LT(doc[block]["failed"].get<int>(), 6) << block;
    // Replicates paired with the wrong result would put the cone near 90 degrees.
    EXPECT_LT(doc[block]["sigma1"]["half_angle_68"].get<double>(), 30.0) << block;
  }
  EXPECT_NE(r.out.find("Stress found: the first tensor"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Stress found: the second tensor"), std::string::npos) << r.out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tavrin::e2e
