// UTF-8 as the figure meets it: titles and paths come from files in any encoding, and
// both the drawing library and an SVG document need valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::outputs {

// The character at text[at] and the number of bytes it takes; a byte that does not start
// a valid sequence (a stray continuation, an overlong form, a surrogate, a value past
// U+10FFFF, a sequence cut short) is U+FFFD taking one byte.
struct Utf8Character {
  char32_t code;
  std::size_t length;
};
Utf8Character next_character(std::string_view text, std::size_t at);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace tavrin::outputs
