// Escaping and cutting of quoted texts. Bytes are decoded as UTF-8 so that an accented
// title stays readable; what does not decode is shown byte by byte.
#include "records/quoted_text.h"

#include <cstdint>
#include <cstdio>

namespace tavrin::records {

namespace {

// Code points that print as nothing or as a blank that is not a blank: C1 controls, the
// no-break and other special spaces, zero-width marks and joiners, direction marks,
// the byte-order mark.
bool invisible(std::uint32_t cp) {
  return (cp >= 0x80 && cp <= 0xA0) || cp == 0xAD || cp == 0x034F || cp == 0x061C || cp == 0x180E ||
         (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) ||
         cp == 0x3000 || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// Length of the UTF-8 sequence at text[i] and its code point; 0 when it does not decode.
std::size_t decode(std::string_view text, std::size_t i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  std::size_t n = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07u;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past the last one do not decode.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

void append_hex(std::string& out, const char* form, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, form, value);
  out += buf;
}

// The escaped form of text, at most `limit` characters of it (each escape counts as one);
// cut tells whether characters were left out.
std::string escaped(std::string_view text, std::size_t limit, bool& cut) {
  std::string out;
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (shown == limit) {
      cut = true;
      return out;
    }
    const unsigned char b = static_cast<unsigned char>(text[i]);
    ++shown;
    if (b == '\t') {
      out += "\\t";
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      append_hex(out, "\\x%02X", b);
      ++i;
    } else if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else {
      std::uint32_t cp = 0;
      const std::size_t n = decode(text, i, cp);
      if (n == 0) {
        append_hex(out, "\\x%02X", b);
        ++i;
      } else {
        if (invisible(cp)) append_hex(out, "\\u%04X", cp);
        else out.append(text.substr(i, n));
        i += n;
      }
    }
  }
  cut = false;
  return out;
}

}  // namespace

std::string escape_invisible(std::string_view text) {
  bool cut = false;
  return escaped(text, text.size(), cut);
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string quote(std::string_view text) {
  bool cut = false;
  std::string shown = escaped(text, kShownCharacters, cut);
  if (!cut) return "'" + shown + "'";
  return "'" + shown + "...' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace tavrin::records
