// Texts quoted in messages: what cannot be seen is escaped, a long value is cut.
#include <gtest/gtest.h>

#include <string>

#include "records/quoted_text.h"

namespace tavrin::records {
namespace {

// One quoting case: a label, the input bytes and the exact text quote() must return.
struct QuoteCase {
  const char* name;
  std::string text;
  const char* shown;
};

TEST(QuotedText, InvisibleCharactersAreEscapedAndLongValuesCut) {
  const QuoteCase cases[] = {
      {"plain", "12 x", "'12 x'"},
      {"byte-order mark before a number", "\xEF\xBB\xBF" "12", "'\\uFEFF12'"},
      {"tab and control bytes", "1\t2\x01\x7F", "'1\\t2\\x01\\x7F'"},
      {"no-break and zero-width spaces", "1\xC2\xA0" "2\xE2\x80\x8B", "'1\\u00A02\\u200B'"},
      {"accented letters stay readable", "gr\xC3\xA8s", "'gr\xC3\xA8s'"},
      {"byte that is not UTF-8", "a\xBF\xFF", "'a\\xBF\\xFF'"},
      {"truncated sequence at the end", "a\xE2\x80", "'a\\xE2\\x80'"},
      {"40 characters are shown whole", std::string(40, '7'), "'7777777777777777777777777777777777777777'"},
      {"41 are cut", std::string(41, '7'), "'7777777777777777777777777777777777777777...' (41 bytes)"},
      {"ten million digits", std::string(10'000'000, '9'), "'9999999999999999999999999999999999999999...' (10000000 bytes)"},
      {"an escape counts as one character", std::string(39, ' ') + "\t\t", "'                                       \\t...' (41 bytes)"},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(quote(c.text), c.shown) << c.name;
}

// escape_invisible never cuts, even at 100 characters, and shows a line feed as \x0A.
TEST(QuotedText, FileNamesAreEscapedButNeverCut) {
  const std::string long_name(100, 'd');
  EXPECT_EQ(escape_invisible(long_name), long_name);
  EXPECT_EQ(escape_invisible("out\nput"), "out\\x0Aput");
}

}  // namespace
}  // namespace tavrin::records
