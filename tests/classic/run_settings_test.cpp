// The search record read from PARAMETERS and its echo in the report, and the closing
// line of the search settings.
#include "classic/run_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using testing::ScratchUnits;
using testing::with_sentinels;

const char* const kStars =
    "                   *******************************************************************|\n|\n|\n";

TEST(RunSettings, SearchRuleAloneForMode1) {
  ScratchUnits run;
  run.open_report();
  write_search_rule(run.units);
  EXPECT_EQ(with_sentinels(run.report()), kStars);
}

TEST(RunSettings, SearchRecordIsReadAndEchoed) {
  struct Case {
    const char* record;
    core::SearchRecord want;
    const char* echo;
  };
  const Case cases[] = {
      {"80 5 170 0 1.6000\n", {80, 5, 170, 0, 1.6f},
       "                       PARAMETRES CHOISIS,  SIGMA 1   DIR= 80  PEND= 5               *|\n"
       "                   *    SIGMA 3  DIR=170  PEND= 0   R= 1.6000                        *|\n"},
      {"1 2 3 4 0.25\n", {1, 2, 3, 4, 0.25f},
       "                       PARAMETRES CHOISIS,  SIGMA 1   DIR=  1  PEND= 2               *|\n"
       "                   *    SIGMA 3  DIR=  3  PEND= 4   R= 0.2500                        *|\n"},
  };
  for (const auto& c : cases) {
    ScratchUnits run;
    run.open_report();
    run.open_parameters(c.record);
    const core::SearchRecord r = read_search_record(run.units);
    write_search_rule(run.units);
    EXPECT_EQ(r.sigma1_azimuth, c.want.sigma1_azimuth) << c.record;
    EXPECT_EQ(r.sigma1_plunge, c.want.sigma1_plunge) << c.record;
    EXPECT_EQ(r.sigma3_azimuth, c.want.sigma3_azimuth) << c.record;
    EXPECT_EQ(r.sigma3_plunge, c.want.sigma3_plunge) << c.record;
    EXPECT_EQ(r.ratio, c.want.ratio) << c.record;
    EXPECT_EQ(with_sentinels(run.report()), std::string(c.echo) + kStars) << c.record;
  }
}

}  // namespace
}  // namespace tavrin::classic
