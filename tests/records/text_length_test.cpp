/*
 * Checks that text_length gives the 1-based first and last positions of the non-blank part of a
 * text, and that stretch() returns that part.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "records/text_length.h"

namespace tavrin::records {
namespace {

TEST(TextLength, FindsTheNonBlankStretch) {
  struct Case {
    std::string_view text;
    int first, last;
    std::string_view stretch;
  };
  // An all-blank text gives 6..6 and one blank, while an empty text gives 1..0 and nothing; a tab
  // counts as non-blank.
  const Case cases[] = {
      {"  ab  ", 3, 4, "ab"}, {"      ", 6, 6, " "}, {"x", 1, 1, "x"},
      {"", 1, 0, ""},         {"a b ", 1, 3, "a b"}, {"\tz ", 1, 2, "\tz"},  // only the blank is blank
  };
  for (const Case& k : cases) {
    const TextSpan s = text_length(k.text);
    EXPECT_EQ(s.first, k.first) << "'" << k.text << "'";
    EXPECT_EQ(s.last, k.last) << "'" << k.text << "'";
    EXPECT_EQ(stretch(k.text), k.stretch) << "'" << k.text << "'";
  }
}

}  // namespace
}  // namespace tavrin::records
