// The width of a line of text in the figure's font, DejaVu Sans (regular or bold), from a
// fixed table of its advance widths (font_widths.inc) rather than from a font library: the
// cairo and the SVG pages place every label alike, and a browser needs no font file to lay
// out the page. Characters are advanced one after the other, without kerning, as cairo's
// text drawing does; a character the table lacks takes the width of the font's box for
// a missing glyph.
#pragma once

#include <string_view>

#include "outputs/canvas.h"

namespace tavrin::outputs {

// Points, for UTF-8 text (invalid bytes counted as U+FFFD).
double text_advance(std::string_view utf8, Font font);

}  // namespace tavrin::outputs
