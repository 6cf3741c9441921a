/*
 * Implements the Canvas interface over a cairo context that the caller made. Each method forwards
 * to the cairo function of the same name through the table that cairo() returns. The constructor
 * turns off hinted metrics once for the context. text() cleans the UTF-8, sets the font on every
 * call and shifts the start for centred or right alignment. A group is a save and translate,
 * paired with a restore.
 */
#include "outputs/cairo_canvas.h"

#include <numbers>
#include <string>

#include "outputs/utf8_text.h"

namespace tavrin::outputs {

CairoCanvas::CairoCanvas(cairo_t* cr) : cr_(cr) {
  cairo_font_options_t* options = cairo().font_options_create();
  cairo().font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo().set_font_options(cr_, options);
  // cairo_set_font_options copies the options into the context, so they can be destroyed at once.
  cairo().font_options_destroy(options);
}

void CairoCanvas::new_path() { cairo().new_path(cr_); }
void CairoCanvas::move_to(double x, double y) { cairo().move_to(cr_, x, y); }
void CairoCanvas::line_to(double x, double y) { cairo().line_to(cr_, x, y); }
void CairoCanvas::close_path() { cairo().close_path(cr_); }

void CairoCanvas::circle(double x, double y, double radius) {
  // Without a new sub-path, the arc would be joined by a line from the current point.
  cairo().new_sub_path(cr_);
  cairo().arc(cr_, x, y, radius, 0, 2 * std::numbers::pi);
}

void CairoCanvas::rectangle(double x, double y, double width, double height) {
  cairo().rectangle(cr_, x, y, width, height);
}

void CairoCanvas::fill() { cairo().fill(cr_); }
void CairoCanvas::fill_preserve() { cairo().fill_preserve(cr_); }
void CairoCanvas::stroke() { cairo().stroke(cr_); }
void CairoCanvas::clip() { cairo().clip(cr_); }

void CairoCanvas::set_colour(const Rgb& c, double alpha) { cairo().set_source_rgba(cr_, c.r, c.g, c.b, alpha); }
void CairoCanvas::set_line_width(double width) { cairo().set_line_width(cr_, width); }

void CairoCanvas::set_dash(std::span<const double> lengths) {
  // The dash offset is always 0, and an empty span turns dashing off.
  cairo().set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), 0);
}

void CairoCanvas::set_line_join(LineJoin join) {
  // Every join other than kRound is drawn as a miter.
  cairo().set_line_join(cr_, join == LineJoin::kRound ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

void CairoCanvas::save() { cairo().save(cr_); }
void CairoCanvas::restore() { cairo().restore(cr_); }
void CairoCanvas::translate(double dx, double dy) { cairo().translate(cr_, dx, dy); }
void CairoCanvas::rotate(double angle) { cairo().rotate(cr_, angle); }

void CairoCanvas::paint(const Rgb& c) {
  cairo().set_source_rgb(cr_, c.r, c.g, c.b);
  // paint fills the whole clip area opaquely, whatever alpha set_colour left in place.
  cairo().paint(cr_);
}

void CairoCanvas::text(double x, double y, std::string_view utf8, Font font, Align align) {
  // cairo stops drawing the page at the first text that is not UTF-8.
  const std::string valid = valid_utf8(utf8);
  cairo().select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo().set_font_size(cr_, font.size);
  // The anchor by the glyphs cairo draws, as an SVG renderer places them by its own.
  double start = x;
  if (align != Align::kLeft) {
    cairo_text_extents_t e;
    cairo().text_extents(cr_, valid.c_str(), &e);
    // A centred text of advance 40 anchored at x = 100 starts at 80; right-aligned, it starts at
    // 60.
    start -= align == Align::kCentre ? e.x_advance / 2 : e.x_advance;
  }
  cairo().move_to(cr_, start, y);
  cairo().show_text(cr_, valid.c_str());
  // show_text leaves the current point at the end of the text; clearing the path stops the next
  // path from starting there.
  cairo().new_path(cr_);
}

// The id is not used here. Each begin_group must be matched by an end_group, whose restore also
// undoes the translation.
void CairoCanvas::begin_group(std::string_view, double x, double y) {
  cairo().save(cr_);
  cairo().translate(cr_, x, y);
}

void CairoCanvas::end_group() { cairo().restore(cr_); }

}  // namespace tavrin::outputs
