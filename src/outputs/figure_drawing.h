// Drawing helpers of the figure page on a cairo context: text in DejaVu Sans with simple
// subscripts, the symbols of principal axes and poles, and plot frames with ticks.
// Coordinates are page points, y downward.
#pragma once

#include <string>
#include <string_view>

#include "outputs/cairo_library.h"
#include "outputs/figure_style.h"

namespace tavrin::outputs::drawing {

enum class Align { kLeft, kCentre, kRight };

struct Font {
  double size = 9;
  bool bold = false;
};

void set_colour(cairo_t* cr, const Rgb& colour, double alpha = 1);

// `colour` mixed with white; `amount` 0 keeps it, 1 gives white.
Rgb lighter(const Rgb& colour, double amount);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD: cairo refuses
// such text and would stop drawing the page.
std::string valid_utf8(std::string_view text);

// Plain text at baseline y; returns its advance width.
double text(cairo_t* cr, double x, double y, std::string_view text, Font font, Align align = Align::kLeft);
double text_width(cairo_t* cr, std::string_view text, Font font);

// Text with subscripts: "_1" puts the next character low and small, "_{ab}" the group.
double label(cairo_t* cr, double x, double y, std::string_view markup, Font font, Align align = Align::kLeft);
double label_width(cairo_t* cr, std::string_view markup, Font font);

// The text cut with an ellipsis so that it is no wider than `width`.
std::string fitted(cairo_t* cr, std::string_view text, Font font, double width);

// The conventional symbol of principal axis `sigma` (0, 1, 2 for sigma 1, 2, 3): a star of
// five, four and three branches, filled with `colour` and outlined in white, centred on (x, y).
void axis_mark(cairo_t* cr, double x, double y, int sigma, const Rgb& colour, double scale = 1);

// The star's outline as a path (not drawn): `points` branches, the first pointing up.
void star_path(cairo_t* cr, double x, double y, int points, double outer, double inner);

// A pole or a plane's point: filled when twinned, open when untwinned.
void plane_mark(cairo_t* cr, double x, double y, bool twinned, const Rgb& colour, double radius = 2.8);

// A plot area mapping data (x0..x1, y0..y1) onto a box of the page.
struct PlotArea {
  double left, top, width, height;
  double x0, x1, y0, y1;
  double px(double x) const { return left + (x - x0) / (x1 - x0) * width; }
  double py(double y) const { return top + height - (y - y0) / (y1 - y0) * height; }
};

// Frame, ticks and tick labels on the bottom and left sides at multiples of the steps,
// with `decimals` decimals, and the axis names.
void plot_frame(cairo_t* cr, const PlotArea& area, double x_step, double y_step, int x_decimals, int y_decimals,
                std::string_view x_name, std::string_view y_name);

}  // namespace tavrin::outputs::drawing
