#include "api/gauges_record.h"
#include "outputs/json_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "fixture_record.h"
#include "scratch_folder.h"
#include "small_record.h"

namespace tavrin::outputs {
namespace {

using nlohmann::json;

// Floats whose shortest decimal text differs from the double they widen to, the extremes of
// the type, subnormals and a signed zero: each must read back to the same bits.
TEST(JsonOutput, FloatsReadBackToTheSameBits) {
  const float cases[] = {0.1f,
                         1.0f / 3,
                         0.756f,
                         -0.0125f,
                         std::nextafter(0.5f, 1.0f),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max(),
                         -0.0f,
                         123456.789f,
                         1e-30f};
  for (float value : cases) {
    Result r = testing::small_record();
    r.optimized.parameters = {value, value, value, value};
    r.optimized.misfit = value;
    r.optimized.threshold = value;
    r.planes[2].stress.shear_stress = value;
    r.planes[2].stress.normal_stress = value;
    const json doc = json::parse(json_text(r));
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const std::string name = std::to_string(value) + " (bits " + std::to_string(bits(value)) + ")";
    for (const json& p : doc["optimized"]["parameters"]) EXPECT_EQ(bits(p.get<float>()), bits(value)) << name;
    EXPECT_EQ(bits(doc["optimized"]["misfit"].get<float>()), bits(value)) << name;
    EXPECT_EQ(bits(doc["optimized"]["threshold"].get<float>()), bits(value)) << name;
    EXPECT_EQ(bits(doc["planes"][2]["shear_stress"].get<float>()), bits(value)) << name;
    EXPECT_EQ(bits(doc["planes"][2]["normal_stress"].get<float>()), bits(value)) << name;
    // Read as a double it is the float's exact value, not a nearby decimal.
    EXPECT_EQ(doc["optimized"]["misfit"].get<double>(), static_cast<double>(value)) << name;
  }
}

// JSON has no NaN or infinity: such a value is written as null, and the document stays valid.
TEST(JsonOutput, ValuesThatAreNotFiniteAreNull) {
  Result r = testing::small_record();
  r.optimized.misfit = std::numeric_limits<float>::quiet_NaN();
  r.optimized.parameters[0] = std::numeric_limits<float>::infinity();
  r.planes[0].stress.shear_stress = -std::numeric_limits<float>::infinity();
  const json doc = json::parse(json_text(r));
  EXPECT_TRUE(doc["optimized"]["misfit"].is_null());
  EXPECT_TRUE(doc["optimized"]["parameters"][0].is_null());
  EXPECT_TRUE(doc["planes"][0]["shear_stress"].is_null());
}

// A title typed in Latin-1 is not UTF-8: the document is still written, the bad byte
// replaced, instead of the writer throwing and the run losing its result.
TEST(JsonOutput, TextThatIsNotUtf8IsRepaired) {
  Result r = testing::small_record();
  r.title = "CALCAIRE \xe9TIR\xc3\xa9";
  r.inputs[1].path = "in/donn\xe9" "es";
  const json doc = json::parse(json_text(r));
  EXPECT_EQ(doc["title"], "CALCAIRE \xef\xbf\xbdTIR\xc3\xa9");
  EXPECT_EQ(doc["inputs"][1]["path"], "in/donn\xef\xbf\xbd" "es");
}

// Each plane row carries its own values, in the record's order, and the counts agree with
// the rows: a mixed-up field shows here.
TEST(JsonOutput, PlaneRowsAndCounts) {
  const Result r = testing::fixture_record();
  const json doc = json::parse(json_text(r));
  ASSERT_EQ(doc["planes"].size(), r.planes.size());
  int twinned = 0, explained = 0;
  for (std::size_t i = 0; i < r.planes.size(); ++i) {
    const PlaneRow& p = r.planes[i];
    const json& row = doc["planes"][i];
    EXPECT_EQ(row["identifier"], p.identifier) << i;
    EXPECT_EQ(row["grain"], p.grain) << i;
    EXPECT_EQ(row["group"], p.group) << i;
    EXPECT_EQ(row["twinned"], p.twinned) << i;
    EXPECT_EQ(row["pole"]["azimuth"], p.pole.azimuth) << i;
    EXPECT_EQ(row["pole"]["plunge"], p.pole.plunge) << i;
    EXPECT_EQ(row["shear_stress"].get<float>(), p.stress.shear_stress) << i;
    EXPECT_EQ(row["normal_stress"].get<float>(), p.stress.normal_stress) << i;
    EXPECT_EQ(row["rank"], p.stress.rank) << i;
    EXPECT_EQ(row["explained"], p.stress.explained) << i;
    EXPECT_FALSE(row.contains("second_tensor")) << i;
    twinned += p.twinned;
    explained += p.stress.explained;
  }
  EXPECT_EQ(doc["counts"]["planes"], r.planes.size());
  EXPECT_EQ(doc["counts"]["twinned"], twinned);
  EXPECT_EQ(doc["counts"]["untwinned"], static_cast<int>(r.planes.size()) - twinned);
  EXPECT_EQ(doc["counts"]["explained"], explained);
  EXPECT_EQ(doc["optimized"]["threshold_rank"], r.optimized.threshold_rank);
  EXPECT_EQ(doc["search"]["R"].get<float>(), r.search.ratio);
}

// The later blocks appear exactly when the record has them.
TEST(JsonOutput, OptionalBlocks) {
  const json plain = json::parse(json_text(testing::fixture_record()));
  const json full = json::parse(json_text(testing::fixture_with_everything()));
  for (const char* block : {"differential_stress", "uncertainty", "ipct_scan", "second_tensor"}) {
    EXPECT_FALSE(plain.contains(block)) << block;
    EXPECT_TRUE(full.contains(block)) << block;
  }
  EXPECT_TRUE(full["planes"][0].contains("second_tensor"));
  EXPECT_EQ(full["uncertainty"]["sigma2"]["replicate_axes"].size(), 100u);
  EXPECT_EQ(full["ipct_scan"]["recommended"], 90);
}

// The scan's evidence per row, --ipct auto in the settings, and the second tensor's spread
// with its warning.
TEST(JsonOutput, ScanEvidenceAndChosenIpct) {
  const Result r = testing::fixture_with_everything();
  const json doc = json::parse(json_text(r));
  ASSERT_EQ(doc["ipct_scan"]["rows"].size(), r.ipct_scan->rows.size());
  for (std::size_t k = 0; k < r.ipct_scan->rows.size(); ++k) {
    const IpctScanRow& row = r.ipct_scan->rows[k];
    const json& out = doc["ipct_scan"]["rows"][k];
    EXPECT_EQ(out["twinned_below"], row.twinned_below) << k;
    EXPECT_EQ(out["untwinned_above"], row.untwinned_above) << k;
    EXPECT_EQ(out["contradicted"], row.twinned_below + row.untwinned_above) << k;
    EXPECT_EQ(out["solution"]["threshold"].get<float>(), row.solution.threshold) << k;
    EXPECT_EQ(out["agrees_with_neighbour"], row.agrees_with_neighbour) << k;
  }
  EXPECT_EQ(doc["ipct_scan"]["restarts_per_row"], 5);
  EXPECT_EQ(doc["ipct_scan"]["is_result"], true);
  EXPECT_EQ(doc["settings"]["ipct"], "auto");
  EXPECT_EQ(doc["settings"]["ipct_chosen"], 90);
  EXPECT_EQ(doc["settings"]["ipct_parameters"], r.settings.ipct);
  EXPECT_TRUE(doc["uncertainty"]["warning"].is_null());
  EXPECT_EQ(doc["second_uncertainty"]["warning"],
            "The data constrain the second tensor poorly: sigma 1 95% cone '34 deg' (limits 30 deg and 0.5)");
  // A fixed ipct stays a number.
  EXPECT_EQ(json::parse(json_text(testing::fixture_record()))["settings"]["ipct"], r.settings.ipct);
}

// The likelihood method names itself, puts its two numbers in the solution and the
// classic tensor in a block; a classic run says "classic" and has neither.
TEST(JsonOutput, LikelihoodMethod) {
  const json plain = json::parse(json_text(testing::fixture_record()));
  const Result r = testing::fixture_with_likelihood();
  const json doc = json::parse(json_text(r));
  EXPECT_EQ(plain["method"], "classic");
  EXPECT_FALSE(plain.contains("likelihood"));
  EXPECT_FALSE(plain["optimized"].contains("misclassified_fraction"));
  EXPECT_EQ(doc["method"], "likelihood");
  EXPECT_DOUBLE_EQ(doc["optimized"]["misclassified_fraction"].get<double>(), 0.138);
  EXPECT_DOUBLE_EQ(doc["optimized"]["threshold_spread"].get<double>(), 0.0117);
  EXPECT_DOUBLE_EQ(doc["likelihood"]["log_likelihood"].get<double>(), -61.25);
  EXPECT_EQ(doc["likelihood"]["classic"]["threshold_rank"], r.likelihood->classic.threshold_rank);
  EXPECT_DOUBLE_EQ(doc["differential_stress"]["mpa"].get<double>(), 10 / static_cast<double>(0.087f));
}

// The gauges' block appears only when asked for: the dynamic analysis with each twinned
// plane's axes and its cones, and the side-by-side table, the inversion first, a gauge the
// data cannot feed with its reason and no axes.
TEST(JsonOutput, Gauges) {
  EXPECT_FALSE(json::parse(json_text(testing::fixture_with_bootstrap())).contains("gauges"));
  const Result r = testing::fixture_with_gauges();
  const json g = json::parse(json_text(r))["gauges"];
  const DynamicAnalysis& d = *r.gauges->dynamic_analysis;
  EXPECT_EQ(g["dynamic_analysis"]["twinned_planes"], d.twinned_planes);
  EXPECT_EQ(g["dynamic_analysis"]["compression_axes"].size(), static_cast<std::size_t>(d.twinned_planes));
  EXPECT_EQ(g["dynamic_analysis"]["R"].get<double>(), d.ratio);
  EXPECT_EQ(g["dynamic_analysis"]["cones"][2]["half_angle_95"].get<double>(), 16.5);
  const json& rows = g["side_by_side"];
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]["method"], "inversion");
  EXPECT_FALSE(rows[0].contains("shortening_angle"));
  EXPECT_EQ(rows[1]["method"], "dynamic analysis");
  EXPECT_EQ(rows[1]["shortening_angle"].get<double>(), *r.gauges->side_by_side[1].shortening_angle);
  EXPECT_EQ(rows[2]["method"], "strain gauge");
  EXPECT_TRUE(rows[2].contains("shortening_angle"));
  EXPECT_EQ(rows[3]["method"], "twin density");
  EXPECT_EQ(rows[3]["available"], true);
  EXPECT_FALSE(rows[3].contains("shortening"));
  EXPECT_EQ(g["strain_gauge"]["strains_percent"][0].get<double>(), -2.4);
  EXPECT_EQ(g["strain_gauge"]["warning"], *r.gauges->strain_gauge->warning);
  EXPECT_EQ(g["twin_density"]["stress_mpa"].get<double>(), 195);
  EXPECT_EQ(g["twin_density"]["grains"], 5);

  // A gauge the data cannot feed has its reason and no axes.
  Gauges bare;
  bare.dynamic_analysis = d;
  const std::vector<GaugeRow> fed = api::gauge_rows(bare);
  EXPECT_FALSE(fed[1].available);
  EXPECT_EQ(fed[1].reason, "no lamella thickness column");
  EXPECT_FALSE(fed[1].shortening);
  EXPECT_EQ(fed[2].reason, "no twin count column");
}

TEST(JsonOutput, DifferentialStressWithoutEstimate) {
  Result r = testing::small_record();
  r.crss_mpa = 10;
  r.optimized.threshold = 0;
  api::derive_blocks(r);
  const json d = json::parse(json_text(r))["differential_stress"];
  EXPECT_EQ(d["crss_mpa"], 10);
  EXPECT_TRUE(d["mpa"].is_null());
  EXPECT_EQ(d["warning"], "The threshold is '0', not above 0, so the CRSS gives no differential stress");
}

class JsonFile : public testing::ScratchFolder {};

TEST_F(JsonFile, WrittenWholeUnderItsName) {
  const Result r = testing::small_record();
  EXPECT_EQ(write_json(r, path("result.json")), std::nullopt);
  EXPECT_EQ(get("result.json"), json_text(r));
  EXPECT_EQ(listing(), "result.json\n");
}

}  // namespace
}  // namespace tavrin::outputs
