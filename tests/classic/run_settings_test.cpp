// The search record read from PARAMETERS and its echo in the report with the closing
// line of the search settings.
#include "classic/run_settings.h"
#include "classic/report_echo.h"

#include <gtest/gtest.h>

#include <string>

#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using testing::ScratchUnits;
using testing::with_sentinels;

// The closing rule of the search settings, then two empty report lines; every line is written as
// it ends in the report, a bar before its newline.
const char* const kStars =
    "                   *******************************************************************|\n|\n|\n";

TEST(RunSettings, SearchRuleAloneForMode1) {
  ScratchUnits run;
  run.open_report();
  // With no search record read, the rule is the whole report.
  write_search_rule(run.units);
  EXPECT_EQ(with_sentinels(run.report()), kStars);
}

TEST(RunSettings, SearchRecordIsReadAndEchoed) {
  struct Case {
    const char* record;
    core::SearchRecord want;
    const char* echo;
  };
  // The second case shows the echo's layout: each angle right-aligned in three places (1 as "  1")
  // and the ratio with four decimals (0.25 as "0.2500").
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
    ReportEcho echo(run.units);
    // The previous record is empty here, so every item must come from the record; the echo writes
    // both echo lines to the report.
    const core::SearchRecord r = read_search_record(run.units, {}, &echo);
    EXPECT_EQ(r.sigma1_azimuth, c.want.sigma1_azimuth) << c.record;
    EXPECT_EQ(r.sigma1_plunge, c.want.sigma1_plunge) << c.record;
    EXPECT_EQ(r.sigma3_azimuth, c.want.sigma3_azimuth) << c.record;
    EXPECT_EQ(r.sigma3_plunge, c.want.sigma3_plunge) << c.record;
    EXPECT_EQ(r.ratio, c.want.ratio) << c.record;
    // The rule follows the echo directly, with nothing between.
    EXPECT_EQ(with_sentinels(run.report()), std::string(c.echo) + kStars) << c.record;
  }
}

// A null value keeps the item the previous record gave, as the modes that read one record
// per trial need; a record with every item null repeats the previous one whole.
TEST(RunSettings, NullValuesKeepTheCarriedRecord) {
  const core::SearchRecord before{10, 20, 190, 70, 0.5f};
  struct Case {
    const char* record;
    core::SearchRecord want;
  };
  // "/" ends the record and keeps every later item, "3*" stands for three null items, an empty
  // place between commas is null, and the last case replaces all five items.
  const Case cases[] = {
      {"11 21 /\n", {11, 21, 190, 70, 0.5f}},
      {"11,21,190,70,,\n", {11, 21, 190, 70, 0.5f}},
      {"30 40 3*\n", {30, 40, 190, 70, 0.5f}},
      {",,,,0.25\n", {10, 20, 190, 70, 0.25f}},
      {"/\n", before},
      {"1 2 3 4 0.75\n", {1, 2, 3, 4, 0.75f}},
  };
  for (const auto& c : cases) {
    ScratchUnits run;
    run.open_report();
    run.open_parameters(c.record);
    // No echo is passed, so only the returned record is checked, not the report.
    const core::SearchRecord r = read_search_record(run.units, before);
    EXPECT_EQ(r.sigma1_azimuth, c.want.sigma1_azimuth) << c.record;
    EXPECT_EQ(r.sigma1_plunge, c.want.sigma1_plunge) << c.record;
    EXPECT_EQ(r.sigma3_azimuth, c.want.sigma3_azimuth) << c.record;
    EXPECT_EQ(r.sigma3_plunge, c.want.sigma3_plunge) << c.record;
    EXPECT_EQ(r.ratio, c.want.ratio) << c.record;
  }
}

}  // namespace
}  // namespace tavrin::classic
