// Finding a table's columns by their headers: the names spreadsheets give them, the
// short list of other names and nothing beyond it, a column map that names any header,
// and refusals that list what was found and suggest the nearest header.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tables/header_columns.h"
#include "tables/table_columns.h"
#include "tables/table_reader.h"

namespace tavrin::tables {
namespace {

// One grain with a vertical c axis and two planes; the header row is the case's.
std::string with_rows(const std::string& header, char sep = ',') {
  // Each comma here becomes the case's separator. The fields hold only whole numbers and decimal
  // points, so every comma is a field break. The poles plunge 63.7 under a vertical c axis, 26.3
  // degrees from it, so only the header can change the outcome.
  std::string rows = "1,0,90,0,63.7,yes\n1,0,90,120,63.7,no\n";
  for (char& c : rows) {
    if (c == ',') c = sep;
  }
  // The header comes without its line end, so it is added here before the rows.
  return header + "\n" + rows;
}

// Gives "accepted" followed by each warning on its own line, or the refusal text alone, so one
// string holds both the verdict and every diagnostic.
std::string outcome(const std::string& text, const ColumnMap& map = {}) {
  try {
    // No separator is named, so the reader takes it from the header. The case's map goes in as the
    // column map.
    const TableRead t = parse_table("t.csv", text, {std::nullopt, map});
    std::string s = "accepted";
    for (const Diagnostic& w : t.warnings) s += "\n" + w.text();
    return s;
  } catch (const InputError& e) {
    return e.what();
  }
}

// Folding lower-cases the name, drops a unit in parentheses or brackets, trims the ends and turns
// each run of blanks, hyphens or dots into one underscore. For example, "Twin  -  pole (deg)
// trend" loses "(deg)" and its " - " run, giving "twin_pole_trend". Letters outside ASCII, such as
// φ, stay as they are, and a header that is only a unit folds to nothing.
TEST(HeaderColumns, FoldedNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"C trend (°)", "c_trend"},     {"c-axis trend", "c_axis_trend"}, {"C_Trend [deg]", "c_trend"},
      {" Pole.Plunge ", "pole_plunge"}, {"dip  direction", "dip_direction"}, {"Twin  -  pole (deg) trend", "twin_pole_trend"},
      {"GRAIN", "grain"},             {"φ1", "φ1"},                     {"(°)", ""},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(folded_name(text), folded) << text;
}

// Each header names the six columns by other names on the short list: azimuth for trend, the c
// axis as "c axis", "c-axis", "caxis" or "C.", the pole as "twin pole", "e pole" or "E-Pole", and
// the twin state as "state" or "twin".
TEST(HeaderColumns, HeadersPeopleWriteAreUnderstood) {
  const char* cases[] = {
      "Grain;C trend;C plunge;Pole trend;Pole plunge;Twinned",
      "grain,c axis azimuth,c-axis plunge,twin pole trend,e pole plunge,state",
      "GRAIN,CAXIS TREND (deg),caxis_plunge [°],pole azimuth,Pole Plunge,twin",
      "Grain,C.Azimuth,C.Plunge,E-Pole Azimuth,E-Pole Plunge,Twin",
  };
  for (const char* header : cases) {
    const std::string h = header;
    // The rows must use the header's separator, so a header with a semicolon gets rows with
    // semicolons.
    const char sep = h.find(';') != std::string::npos ? ';' : ',';
    EXPECT_EQ(outcome(with_rows(h, sep)), "accepted") << header;
  }
}

// Columns count from 1 along the header. In the "two headers" case the second c_trend header,
// 'c-axis azimuth', starts at 55, and a refusal about the whole header row sits at 1:1. The map's
// headers match without regard to case, so 't/u' finds 'T/U', and 'Sample' and 'sample' count as
// one header.
TEST(HeaderColumns, RefusalsNameTheHeadersAndTheNearest) {
  struct Case {
    const char* name;
    std::string text;
    // Pairs of a column name and the header that '--columns' gives it.
    ColumnMap map;
    std::string outcome;
  } cases[] = {
      {"nothing guessed beyond the list: the nearest header is suggested",
       with_rows("grain,c_trend,c_plunge,pole_trnd,pole_plunge,twinned"), {},
       "t.csv:1:1: Expected a column named 'pole_trend' in the header row, found 'grain', 'c_trend', 'c_plunge', "
       "'pole_trnd', 'pole_plunge' and 'twinned'; the nearest is 'pole_trnd' ('--columns pole_trend=NAME' names a "
       "column outright)"},
      {"a bare 'trend' is no column's name", with_rows("grain,trend,c_plunge,pole_trend,pole_plunge,twinned"), {},
       "t.csv:1:1: Expected a column named 'c_trend' in the header row, found 'grain', 'trend', 'c_plunge', "
       "'pole_trend', 'pole_plunge' and 'twinned'; the nearest is 'trend' ('--columns c_trend=NAME' names a column "
       "outright)"},
      {"two headers that are one column", with_rows("grain,C trend,c_plunge,pole_trend,pole_plunge,twinned,c-axis azimuth"),
       {}, "t.csv:1:55: Expected one column for 'c_trend', found 'C trend' and 'c-axis azimuth'"},
      {"the map names a header the row lacks", with_rows("Sample,c_trend,c_plunge,pole_trend,pole_plunge,twinned"),
       {{"grain", "Sampel"}},
       "t.csv:1:1: Expected the header 'Sampel' that '--columns' gives 'grain', found 'Sample', 'c_trend', 'c_plunge', "
       "'pole_trend', 'pole_plunge' and 'twinned'; the nearest is 'Sample'"},
      {"the map gives one header to two columns", with_rows("Sample,c_trend,c_plunge,pole_trend,pole_plunge,twinned"),
       {{"grain", "Sample"}, {"group", "sample"}},
       "t.csv:1:1: Expected one column for the header 'Sample', found '--columns' giving it to two columns, one of them "
       "'group'"},
      {"the map gives a column's own header to another", with_rows("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned"),
       {{"c_trend", "pole_trend"}},
       "t.csv:1:24: Expected a column for 'pole_trend', found its header 'pole_trend' given to 'c_trend' by "
       "'--columns' ('--columns pole_trend=NAME' names another)"},
      {"a header of 60,000 bytes is cut in the warning",
       "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned," + std::string(60000, 'a') +
           "\n1,0,90,0,63.7,yes,\n1,0,90,120,63.7,no,\n",
       {}, "accepted\nt.csv:1:55: warning: Column 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...' (60000 bytes) is not one "
           "this file type has; it is left out"},
      {"the map names any header", with_rows("Sample grain,Caz,Cpl,Paz,Ppl,T/U"),
       {{"grain", "Sample grain"}, {"c_trend", "Caz"}, {"c_plunge", "Cpl"}, {"pole_trend", "Paz"}, {"pole_plunge", "Ppl"},
        {"twinned", "t/u"}},
       "accepted"},
      {"the map wins over a name, which is left out with a warning",
       with_rows("grain,c_trend,c_plunge,pole_trend,pole_plunge,Twin state") + "", {{"twinned", "Twin state"}},
       "accepted"},
      {"a mapped column whose name also stands in the row",
       "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned,T\n1,0,90,0,63.7,no,yes\n1,0,90,120,63.7,yes,no\n",
       {{"twinned", "T"}}, "accepted\nt.csv:1:47: warning: Column 'twinned' is left out: '--columns' takes 'T' for 'twinned'"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text, c.map), c.outcome) << c.name;
}

// Only the column names are folded: " Pole Trend = Paz " gives pole_trend with the header 'Paz',
// while "Sample grain" keeps its case and inner blank. 'grain' and 'Grain' fold to one name, so
// that text is refused as naming a column twice.
TEST(HeaderColumns, ColumnMapText) {
  const std::span<const std::string_view> names = kTableReadColumns;
  EXPECT_EQ(parse_column_map("grain=Sample grain,c_trend=Caz", names),
            (ColumnMap{{"grain", "Sample grain"}, {"c_trend", "Caz"}}));
  EXPECT_EQ(parse_column_map(" Pole Trend = Paz ", names), (ColumnMap{{"pole_trend", "Paz"}}));
  const std::pair<const char*, const char*> bad[] = {
      {"grain", "Option '--columns' needs NAME=HEADER pairs separated by commas, found 'grain'"},
      {"=Sample", "Option '--columns' needs NAME=HEADER pairs separated by commas, found '=Sample'"},
      {"grain=", "Option '--columns' needs NAME=HEADER pairs separated by commas, found 'grain='"},
      {"grain=a,,c_trend=b", "Option '--columns' needs NAME=HEADER pairs separated by commas, found ''"},
      {"grain=a,Grain=b", "Option '--columns' names the column 'Grain' twice"},
      {"azimuth=a",
       "Option '--columns' names a column 'azimuth' that is not one of grain, c_trend, c_plunge, pole_trend, "
       "pole_plunge, twinned, group, rotation_1, rotation_2, rotation_3, plane_dip_direction, plane_dip, plane_strike, "
       "lamellae, thickness_sum, thickness_mean, grain_width, traverse_length, traverse_twins"},
  };
  for (const auto& [text, message] : bad) {
    try {
      parse_column_map(text, names);
      // A bad text that returns instead of throwing std::invalid_argument is recorded, and the
      // loop goes on.
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message) << text;
    }
  }
}

}  // namespace
}  // namespace tavrin::tables
