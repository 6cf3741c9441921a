/*
 * Sums each character's advance width from the included regular or bold table, then turns the
 * total from font units into points by the font size.
 */
#include "outputs/font_metrics.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "outputs/utf8_text.h"

namespace tavrin::outputs {
namespace {

struct CharacterWidth {
  char32_t code;
  std::uint16_t width;  // 1/2048 em
};

#include "outputs/font_widths.inc"

constexpr double kUnitsPerEm = 2048;

// Binary search, so the table must be sorted by code; a code absent from the table gives
// `missing`.
template <std::size_t N>
std::uint16_t width_of(char32_t code, const CharacterWidth (&table)[N], std::uint16_t missing) {
  const auto* at = std::lower_bound(std::begin(table), std::end(table), code,
                                    [](const CharacterWidth& w, char32_t c) { return w.code < c; });
  return at != std::end(table) && at->code == code ? at->width : missing;
}

}  // namespace

double text_advance(std::string_view utf8, Font font) {
  long units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = next_character(utf8, i);
    units += font.bold ? width_of(c.code, kBoldWidths, kBoldWidthsMissingWidth)
                       : width_of(c.code, kRegularWidths, kRegularWidthsMissingWidth);
    i += c.length;
  }
  // Example: characters summing to 2048 units in a 10-point font give 2048 / 2048 × 10 = 10
  // points.
  return static_cast<double>(units) / kUnitsPerEm * font.size;
}

}  // namespace tavrin::outputs
