/*
 * Decodes UTF-8 one character at a time and rebuilds a string in which each invalid byte becomes
 * U+FFFD. valid_utf8 calls next_character at each position and advances by the length it returns.
 */
#include "outputs/utf8_text.h"

#include <cstdint>

namespace tavrin::outputs {

Utf8Character next_character(std::string_view text, std::size_t at) {
  // A failure reports length 1, so the caller skips only the bad byte and tries again at the next
  // one.
  constexpr Utf8Character kReplacement{U'\uFFFD', 1};
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // The caller must pass a position inside the text.
  const unsigned char lead = byte(at);
  std::size_t n;
  std::uint32_t code;
  if (lead < 0x80) return {lead, 1};
  // Lead bytes 0xc0 and 0xc1 only start overlong two-byte forms, and leads above 0xf4 would give
  // values past U+10FFFF, so all of them are rejected here.
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    code = lead & 0x07;
  } else {
    return kReplacement;
  }
  // A sequence cut short by the end of the text is replaced one byte at a time.
  if (at + n > text.size()) return kReplacement;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(at + k) & 0xc0) != 0x80) return kReplacement;
    code = code << 6 | (byte(at + k) & 0x3f);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
    return kReplacement;
  }
  return {static_cast<char32_t>(code), n};
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = next_character(text, i);
    // A real U+FFFD in the input has length 3 and is copied as it is. Only failures have length 1.
    if (c.code == U'\uFFFD' && c.length == 1) {
      out += "\xef\xbf\xbd";
    } else {
      out.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  return out;
}

}  // namespace tavrin::outputs
