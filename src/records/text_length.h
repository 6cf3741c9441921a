// The non-blank stretch of a fixed-length text: where its first and last non-blank
// characters stand. The console and the run queries trim names, roles and values with it.
#pragma once

#include <string_view>

namespace tavrin::records {

// Positions are 1-based. A text of blanks only gives first = last = its length (a
// one-blank stretch); an empty text gives first = 1, last = 0 (an empty stretch).
struct TextSpan {
  int first = 1;
  int last = 0;
};

TextSpan text_length(std::string_view text);

// The characters from first to last of text_length: the text without its surrounding
// blanks, or a single blank for an all-blank text.
std::string_view stretch(std::string_view text);

}  // namespace tavrin::records
