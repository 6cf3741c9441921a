// The values a table field may hold, at the edges where a reader goes wrong: signs,
// decimal marks, exponents, words that number parsers take as numbers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tables/field_values.h"

namespace tavrin::tables {
namespace {

TEST(TableFieldValues, DecimalNumbers) {
  struct Case {
    const char* text;
    Separator separator;
    std::optional<double> value;
  } cases[] = {
      {"12.5", Separator::Comma, 12.5},   {"-0.25", Separator::Comma, -0.25}, {"+7", Separator::Comma, 7.0},
      {".5", Separator::Comma, 0.5},      {"1.2e1", Separator::Comma, 12.0},  {"12,5", Separator::Semicolon, 12.5},
      {"12,5", Separator::Tab, 12.5},     {"12,5", Separator::Comma, std::nullopt},
      {"1,2,3", Separator::Semicolon, std::nullopt}, {"1.2.3", Separator::Comma, std::nullopt},
      {"+-1", Separator::Comma, std::nullopt},       {"++1", Separator::Comma, std::nullopt},
      {"", Separator::Comma, std::nullopt},          {"-", Separator::Comma, std::nullopt},
      {"inf", Separator::Comma, std::nullopt},       {"nan", Separator::Comma, std::nullopt},
      {"1e999", Separator::Comma, std::nullopt},     {"0x10", Separator::Comma, std::nullopt},
      {"12 5", Separator::Comma, std::nullopt},      {"12°", Separator::Comma, std::nullopt},
      {"1.5e", Separator::Comma, std::nullopt},      {"5.", Separator::Comma, 5.0},
      // Correctly rounded to the nearest double, as the compiler reads the same text.
      {"0.1", Separator::Comma, 0.1},                {"359.99999999999997", Separator::Comma, 359.99999999999997},
      {"-89.123456789012345", Separator::Comma, -89.123456789012345},
  };
  for (const Case& c : cases) EXPECT_EQ(decimal_value(c.text, c.separator), c.value) << "'" << c.text << "'";
}

TEST(TableFieldValues, WholeNumbersAndTwinStates) {
  EXPECT_EQ(whole_value("12"), 12);
  EXPECT_EQ(whole_value("+3"), 3);
  EXPECT_EQ(whole_value("-1"), -1);
  for (const char* bad : {"", "+", "+-1", "1.0", "1e2", "12a", "99999999999999999999"}) {
    EXPECT_EQ(whole_value(bad), std::nullopt) << "'" << bad << "'";
  }
  // The words people use; N is no both beside Y and beside M.
  for (const char* yes : {"yes", "YES", "Yes", "y", "Y", "twinned", "Twinned", "T", "t", "true", "TRUE", "1", "M", "m"}) {
    EXPECT_EQ(twin_state(yes), true) << yes;
  }
  for (const char* no : {"no", "No", "n", "N", "untwinned", "UNTWINNED", "U", "u", "false", "False", "0"}) {
    EXPECT_EQ(twin_state(no), false) << no;
  }
  // x is a column's convention (beside empty fields), not a word; nothing else is guessed.
  for (const char* bad : {"", "x", "2", "twin", "untwin", "yess", "N ", "oui", "-1"}) {
    EXPECT_EQ(twin_state(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace tavrin::tables
