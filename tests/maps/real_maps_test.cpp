// The map files real EBSD systems wrote (../shared/ebsd-maps, beside the project): each
// is read without a fault and summarised, and a run on any of them (none holds calcite)
// is refused with its phases named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "maps/map_sample.h"

namespace tavrin::maps {
namespace {

const std::filesystem::path kMaps = TAVRIN_EBSD_MAPS_DIR;

struct RealMap {
  const char* file;
  std::int64_t points;
  const char* grid;   // the start of the grid's description
  const char* phase;  // a phase the summary names
};

class RealMaps : public ::testing::TestWithParam<RealMap> {};

TEST_P(RealMaps, AreReadSummarisedAndRefusedForWantOfCalcite) {
  ASSERT_TRUE(std::filesystem::is_directory(kMaps))
      << "The real map files are missing: expected the folder " << kMaps.string();
  const RealMap& m = GetParam();
  const EbsdMap map = read_map_file((kMaps / m.file).string());
  EXPECT_EQ(map.points(), m.points);
  const std::string summary = map.summary();
  EXPECT_NE(summary.find(m.grid), std::string::npos) << summary;
  EXPECT_NE(summary.find(m.phase), std::string::npos) << summary;
  try {
    map_sample(map, nullptr, {});
    ADD_FAILURE() << "A map without calcite was taken";
  } catch (const tables::InputError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("holds no calcite phase"), std::string::npos) << text;
    EXPECT_NE(text.find(m.phase), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealMaps,
    ::testing::Values(RealMap{"twins.ctf", 167 * 137, "square grid 137 rows of 167", "1 'Magnesium' (Laue group 6/mmm)"},
                      RealMap{"testdata_sqr.ctf", 900, "square grid 30 rows of 30", "'Glaucophane'"},
                      RealMap{"testdata_hex.ctf", 900, "hexagonal grid 30 rows of 30", "'Glaucophane'"},
                      RealMap{"eclogite.ctf", 617, "a list of points", "7 'Quartz-new' (Laue group -3m)"},
                      RealMap{"ACOM.ang", 225, "square grid 15 rows of 15 points, step 2 x 2", "1 'Phase 22474944' (Laue group m-3m)"},
                      RealMap{"DC06_2uniax.ang", 51 * 101, "square grid 101 rows of 51", "1 'Iron (Alpha)' (Laue group m-3m)"}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name) {
        if (c == '.' || c == '_') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace tavrin::maps
