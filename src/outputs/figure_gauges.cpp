// The gauges on the figure page (--gauges on): the dynamic analysis's compression and
// tension axes over the stereonet as squares (filled: compression, open: tension), their
// legend rows under the principal stresses, and a small net of every twinned plane's C
// and T axes, shaded by how many lie within 15 degrees of each point (red for C, blue for
// T). The shading is a picture of the points the result holds, not a number it reports.
#include <algorithm>
#include <cmath>

#include "outputs/figure_drawing.h"
#include "outputs/figure_panels.h"
#include "outputs/stereonet_projection.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::panels {
namespace {

using drawing::Align;
using drawing::Font;

constexpr double kDensityConeDeg = 15;
constexpr double kCell = 3;  // points

void square_mark(Canvas& canvas, double x, double y, bool filled, const Rgb& colour, double half = 4.5) {
  canvas.set_colour(colour);
  canvas.set_line_width(1.6);
  canvas.rectangle(x - half, y - half, 2 * half, 2 * half);
  filled ? canvas.fill() : canvas.stroke();
}

// The line through a point of the unit equal-area net (lower hemisphere): r^2 = 1 + z.
std::array<double, 3> unprojected(double x, double y) {
  const double r2 = x * x + y * y;
  const double z = r2 - 1;
  const double r = std::sqrt(r2);
  const double horizontal = std::sqrt(std::max(0.0, 1 - z * z));
  if (r == 0) return {0, 0, -1};
  return {horizontal * x / r, horizontal * y / r, z};
}

// How many of the lines lie within the density cone of v.
int nearby(const std::vector<std::array<double, 3>>& lines, const std::array<double, 3>& v, double cos_cone) {
  int n = 0;
  for (const auto& l : lines) {
    if (std::fabs(l[0] * v[0] + l[1] * v[1] + l[2] * v[2]) >= cos_cone) ++n;
  }
  return n;
}

void draw_axes_net(Canvas& canvas, const DynamicAnalysis& d) {
  const double cx = kGaugeNetCentreX, cy = kGaugeNetCentreY, radius = kGaugeNetRadius;
  canvas.set_colour(kInk);
  drawing::text(canvas, cx, cy - radius - 17, "Twinned planes' C and T axes", Font{8.5, true}, Align::kCentre);
  drawing::text(canvas, cx, cy - radius - 5, "N", Font{8, true}, Align::kCentre);

  std::vector<std::array<double, 3>> c_lines, t_lines;
  for (const Direction& a : d.compression_axes) c_lines.push_back(direction_vector(a));
  for (const Direction& a : d.tension_axes) t_lines.push_back(direction_vector(a));
  const double cos_cone = std::cos(kDensityConeDeg * 3.141592653589793 / 180);
  // The cells of the net, and the largest count of either, which sets the darkest shade.
  struct Cell {
    double x, y;
    int c, t;
  };
  std::vector<Cell> cells;
  int most = 1;
  for (double y = cy - radius; y < cy + radius; y += kCell) {
    for (double x = cx - radius; x < cx + radius; x += kCell) {
      const double ux = (x + kCell / 2 - cx) / radius, uy = (cy - y - kCell / 2) / radius;
      if (ux * ux + uy * uy > 1) continue;
      const auto v = unprojected(ux, uy);
      const Cell cell{x, y, nearby(c_lines, v, cos_cone), nearby(t_lines, v, cos_cone)};
      most = std::max({most, cell.c, cell.t});
      if (cell.c > 0 || cell.t > 0) cells.push_back(cell);
    }
  }
  for (const Cell& cell : cells) {
    const double a = 0.85 * cell.c / most, b = 0.85 * cell.t / most;
    const Rgb shade{std::clamp(1 - a * (1 - kCompressionAxesColour.r) - b * (1 - kTensionAxesColour.r), 0.0, 1.0),
                    std::clamp(1 - a * (1 - kCompressionAxesColour.g) - b * (1 - kTensionAxesColour.g), 0.0, 1.0),
                    std::clamp(1 - a * (1 - kCompressionAxesColour.b) - b * (1 - kTensionAxesColour.b), 0.0, 1.0)};
    canvas.set_colour(shade);
    canvas.rectangle(cell.x, cell.y, kCell, kCell);
    canvas.fill();
  }
  // The cells' square edge is cut back to the circle by painting the corners white.
  canvas.set_colour({1, 1, 1});
  canvas.set_line_width(2 * kCell);
  canvas.circle(cx, cy, radius + kCell);
  canvas.stroke();
  canvas.set_colour(kInk);
  canvas.set_line_width(1.0);
  canvas.circle(cx, cy, radius);
  canvas.stroke();

  for (int k = 0; k < 2; ++k) {
    const std::vector<Direction>& axes = k == 0 ? d.compression_axes : d.tension_axes;
    canvas.set_colour(k == 0 ? kCompressionAxesColour : kTensionAxesColour);
    for (const Direction& a : axes) {
      const NetPoint p = project(a);
      canvas.circle(cx + radius * p.x, cy - radius * p.y, 0.9);
      canvas.fill();
    }
  }
  const NetPoint c = project(d.compression), t = project(d.tension);
  square_mark(canvas, cx + radius * t.x, cy - radius * t.y, false, kDynamicAnalysisColour, 3.5);
  square_mark(canvas, cx + radius * c.x, cy - radius * c.y, true, kDynamicAnalysisColour, 3.5);
  canvas.set_colour(kInk);
  drawing::label(canvas, cx, cy + radius + 13,
                 "C red, T blue; shade: within " + std::to_string(static_cast<int>(kDensityConeDeg)) + "\xc2\xb0",
                 Font{7.5}, Align::kCentre);
  drawing::label(canvas, cx, cy + radius + 23,
                 std::to_string(std::lround(100 * d.within_45_share)) + "% of C within 45\xc2\xb0 of the sum", Font{7.5},
                 Align::kCentre);
}

}  // namespace

void draw_gauges(Canvas& canvas, const Result& record) {
  if (!record.gauges || !record.gauges->dynamic_analysis) return;
  const DynamicAnalysis& d = *record.gauges->dynamic_analysis;
  // Over the stereonet (the main net's geometry, figure_style.h).
  const NetPoint c = project(d.compression), t = project(d.tension);
  square_mark(canvas, kNetCentreX + kNetRadius * t.x, kNetCentreY - kNetRadius * t.y, false, kDynamicAnalysisColour);
  square_mark(canvas, kNetCentreX + kNetRadius * c.x, kNetCentreY - kNetRadius * c.y, true, kDynamicAnalysisColour);
  // Legend rows under the principal stresses (and a second tensor's, when there is one).
  const double row_step = record.second_tensor ? 13.5 : 15;
  const double top = kNetCentreY + kNetRadius + 38 + (record.second_tensor ? 6 : 3) * row_step;
  for (int k = 0; k < 2; ++k) {
    const double y = top + k * row_step;
    square_mark(canvas, 28 + 7, y - 3, k == 0, kDynamicAnalysisColour, 3.5);
    canvas.set_colour(kInk);
    drawing::label(canvas, 28 + 18, y, std::string(k == 0 ? "dyn. C  " : "dyn. T  ") +
                                           direction_text(k == 0 ? d.compression : d.tension), Font{8.5});
  }
  draw_axes_net(canvas, d);
}

}  // namespace tavrin::outputs::panels
