// Drawing helpers of the figure page on a canvas: text with simple subscripts, the symbols
// of principal axes and poles, and plot frames with ticks. Coordinates are page points,
// y downward. Widths for layout come from the font's table (font_metrics.h), the same on
// every backend.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outputs/canvas.h"
#include "outputs/figure_style.h"
#include "outputs/utf8_text.h"

namespace tavrin::outputs::drawing {

using outputs::Align;
using outputs::Font;
using outputs::valid_utf8;

// `colour` mixed with white; `amount` 0 keeps it, 1 gives white.
Rgb lighter(const Rgb& colour, double amount);

// Plain text at baseline y; returns its advance width.
double text(Canvas& canvas, double x, double y, std::string_view text, Font font, Align align = Align::kLeft);
double text_width(std::string_view text, Font font);

// Text with subscripts: "_1" puts the next character low and small, "_{ab}" the group.
double label(Canvas& canvas, double x, double y, std::string_view markup, Font font, Align align = Align::kLeft);
double label_width(std::string_view markup, Font font);

// The text cut with an ellipsis so that it is no wider than `width`.
std::string fitted(std::string_view text, Font font, double width);

// The conventional symbol of principal axis `sigma` (0, 1, 2 for sigma 1, 2, 3): a star of
// five, four and three branches, filled with `colour` and outlined in white, centred on
// (x, y), in a group named `id` (none when empty) whose origin is the centre.
void axis_mark(Canvas& canvas, double x, double y, int sigma, const Rgb& colour, double scale = 1,
               std::string_view id = {});

// The star's outline as a path (not drawn): `points` branches, the first pointing up.
void star_path(Canvas& canvas, double x, double y, int points, double outer, double inner);

// A pole or a plane's point: filled when twinned, open when untwinned.
void plane_mark(Canvas& canvas, double x, double y, bool twinned, const Rgb& colour, double radius = 2.8);

// Where a label goes among the marks of a plot: a point of the page, a box of the page.
struct PagePoint {
  double x, y;
};
struct Box {
  double left, top, right, bottom;
};

// The first of the candidate boxes that holds the fewest marks (each grown by `radius`).
std::size_t emptiest(const std::vector<PagePoint>& marks, const std::vector<Box>& candidates, double radius);

// A plot area mapping data (x0..x1, y0..y1) onto a box of the page.
struct PlotArea {
  double left, top, width, height;
  double x0, x1, y0, y1;
  double px(double x) const { return left + (x - x0) / (x1 - x0) * width; }
  double py(double y) const { return top + height - (y - y0) / (y1 - y0) * height; }
};

// Frame, ticks and tick labels on the bottom and left sides at multiples of the steps,
// with `decimals` decimals, and the axis names.
void plot_frame(Canvas& canvas, const PlotArea& area, double x_step, double y_step, int x_decimals, int y_decimals,
                std::string_view x_name, std::string_view y_name);

}  // namespace tavrin::outputs::drawing
