// The surface the figure page is drawn on: the few operations the page uses, in the model
// of a vector drawing library (a current path built of lines and circles, then filled or
// stroked; a graphics state of colour, line width, dash, transformation and clip, saved and
// restored). Two backends: cairo for PDF and PNG (cairo_canvas.h), and SVG text that the
// program writes itself, without any library (svg_canvas.h); the command line and the
// browser draw the page with one drawing code.
//
// Units are the page's points, x to the right and y downward from the top-left corner;
// angles are radians, positive turning from +x toward +y (clockwise on the page). Text is
// UTF-8 in DejaVu Sans; its width for layout comes from font_metrics.h, never from the
// backend, so that both backends lay the page out alike.
#pragma once

#include <span>
#include <string_view>

#include "outputs/figure_style.h"

namespace tavrin::outputs {

struct Font {
  double size = 9;  // points
  bool bold = false;
};

// Where a text's anchor point lies on its baseline: its start, its middle or its end.
enum class Align { kLeft, kCentre, kRight };

enum class LineJoin { kMiter, kRound };

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The path. A circle is a closed sub-path of its own, traced clockwise from (x + r, y).
  virtual void new_path() = 0;
  virtual void move_to(double x, double y) = 0;
  virtual void line_to(double x, double y) = 0;
  virtual void close_path() = 0;
  virtual void circle(double x, double y, double radius) = 0;
  virtual void rectangle(double x, double y, double width, double height) = 0;

  // Paint the path with the current colour (nonzero winding); fill and stroke clear it,
  // fill_preserve keeps it for a stroke; clip intersects the clip with it and clears it.
  virtual void fill() = 0;
  virtual void fill_preserve() = 0;
  virtual void stroke() = 0;
  virtual void clip() = 0;

  // The graphics state. A line width starts at 2 and the colour at opaque black; an empty
  // dash draws solid lines.
  virtual void set_colour(const Rgb& colour, double alpha = 1) = 0;
  virtual void set_line_width(double width) = 0;
  virtual void set_dash(std::span<const double> lengths) = 0;
  virtual void set_line_join(LineJoin join) = 0;
  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void translate(double dx, double dy) = 0;
  virtual void rotate(double angle) = 0;

  // The whole page in the colour, under every later mark.
  virtual void paint(const Rgb& colour) = 0;

  // One line of text in the current colour, with its anchor at (x, y) on the baseline. The
  // path is left empty.
  virtual void text(double x, double y, std::string_view utf8, Font font, Align align) = 0;

  // A named group whose origin is (x, y): until end_group, coordinates are relative to it
  // and the graphics state is saved. The SVG page keeps the name as the group's id and
  // the origin as its translate(x y), so that a reader can find a mark and its centre.
  virtual void begin_group(std::string_view id, double x, double y) = 0;
  virtual void end_group() = 0;
};

}  // namespace tavrin::outputs
