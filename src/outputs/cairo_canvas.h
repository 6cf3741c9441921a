// The cairo backend of the figure's canvas: every operation is the cairo call of the same
// name on a context the caller made (on a PDF or an image surface, see figure.cpp), through
// the table of functions loaded by name (cairo_library.h).
#pragma once

#include "outputs/cairo_library.h"
#include "outputs/canvas.h"

namespace tavrin::outputs {

class CairoCanvas final : public Canvas {
 public:
  // Text is placed with the font's own advances, unrounded, as on the SVG page and in the
  // widths the layout uses (font_metrics.h): on an image surface cairo would otherwise
  // round each glyph's advance to whole pixels.
  explicit CairoCanvas(cairo_t* cr);

  void new_path() override;
  void move_to(double x, double y) override;
  void line_to(double x, double y) override;
  void close_path() override;
  void circle(double x, double y, double radius) override;
  void rectangle(double x, double y, double width, double height) override;
  void fill() override;
  void fill_preserve() override;
  void stroke() override;
  void clip() override;
  void set_colour(const Rgb& colour, double alpha = 1) override;
  void set_line_width(double width) override;
  void set_dash(std::span<const double> lengths) override;
  void set_line_join(LineJoin join) override;
  void save() override;
  void restore() override;
  void translate(double dx, double dy) override;
  void rotate(double angle) override;
  void paint(const Rgb& colour) override;
  void text(double x, double y, std::string_view utf8, Font font, Align align) override;
  void begin_group(std::string_view id, double x, double y) override;
  void end_group() override;

 private:
  cairo_t* cr_;
};

}  // namespace tavrin::outputs
