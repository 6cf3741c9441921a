// The rank diagram: every plane's resolved shear stress against its rank (1 = highest) under
// the optimized tensor, filled when twinned and open when not. A good tensor puts the twinned
// planes left of the threshold rank and the untwinned ones right of it.
//
// Below the curve two lanes repeat each plane as a thin tick at its rank, twinned planes in
// the upper lane and untwinned ones in the lower: with hundreds of planes the curve's marks
// overlap into one band, and the lanes still show where each kind lies. The marks shrink
// with the number of planes. The labels of tau_c and of the threshold rank go where the
// fewest marks are.
#include <algorithm>
#include <cmath>
#include <vector>

#include "outputs/figure_drawing.h"
#include "outputs/figure_panels.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::panels {
namespace {

constexpr double kLaneHeight = 12;  // points, each of the two lanes

}  // namespace

void draw_rank_diagram(Canvas& canvas, const Result& record) {
  using drawing::Align;
  using drawing::Box;
  using drawing::Font;
  const Solution& s = record.optimized;
  const int n = std::max<int>(1, static_cast<int>(record.planes.size()));
  // Tick every 1, 2, 5, 10, 20, 50 ... ranks, about ten ticks.
  double step = 1;
  for (double base = 1; step * 10 < n; base *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      step = m * base;
      if (step * 10 >= n) break;
    }
  }
  // The frame holds the curve (tau from -0.5 to 0.5) over the two lanes, which take the
  // values below -0.5 on the same scale.
  constexpr double kTop = 404, kHeight = 146, kCurveHeight = kHeight - 2 * kLaneHeight - 4;
  const double below = (kHeight - kCurveHeight) / kCurveHeight;  // of the unit range of tau
  const drawing::PlotArea a{476, kTop, 330, kHeight, 0.5, static_cast<double>(n) + 0.5, -0.5 - below, 0.5};
  const double curve_bottom = a.py(-0.5);
  const double lanes_top = curve_bottom + 4;
  const double radius = std::clamp(0.45 * a.width / n, 0.9, 2.4);

  canvas.set_colour(kInk);
  drawing::text(canvas, 436, 390, "Rank diagram", Font{10.5, true});

  canvas.save();
  canvas.rectangle(a.left, a.top, a.width, a.height);
  canvas.clip();
  canvas.set_colour(kGrid);
  canvas.set_line_width(0.6);
  for (double y : {a.py(0), curve_bottom + 2}) {
    canvas.move_to(a.left, y);
    canvas.line_to(a.left + a.width, y);
    canvas.stroke();
  }

  canvas.set_colour(kInk);
  canvas.set_line_width(1.0);
  const double dash[] = {4.0, 2.5};
  canvas.set_dash(dash);
  canvas.move_to(a.left, a.py(s.threshold));
  canvas.line_to(a.left + a.width, a.py(s.threshold));
  const double rank_x = a.px(s.threshold_rank + 0.5);
  canvas.move_to(rank_x, a.top);
  canvas.line_to(rank_x, a.top + a.height);
  canvas.stroke();
  canvas.set_dash({});

  std::vector<drawing::PagePoint> marks;
  const double tick = std::clamp(0.6 * a.width / n, 0.4, 1.2);
  for (const PlaneRow& p : record.planes) {
    const double x = a.px(p.stress.rank);
    const double y = a.py(p.stress.shear_stress);
    const Rgb colour = plane_colour(plane_state(record, p));
    drawing::plane_mark(canvas, x, y, p.twinned, colour, radius);
    marks.push_back({x, y});
    canvas.set_colour(colour);
    canvas.set_line_width(tick);
    const double lane = lanes_top + (p.twinned ? 0 : kLaneHeight);
    canvas.move_to(x, lane + 1.5);
    canvas.line_to(x, lane + kLaneHeight - 1.5);
    canvas.stroke();
  }
  canvas.restore();

  canvas.set_colour(kInk);
  const Font small{8};
  const Font lane_font{6.5};
  drawing::text(canvas, a.left - 5, lanes_top + 8, "twinned", lane_font, Align::kRight);
  drawing::text(canvas, a.left - 5, lanes_top + kLaneHeight + 8, "untwinned", lane_font, Align::kRight);

  // tau_c: at either end of its line, above or below it.
  const std::string tau = "\xcf\x84_c " + fixed_text(s.threshold, 3);
  const double tw = drawing::label_width(tau, small);
  const double ty = a.py(s.threshold);
  const double right = a.left + a.width - 3, left = a.left + 3;
  const std::vector<Box> tau_places = {{right - tw, ty - 11, right, ty - 2},
                                       {left, ty + 2, left + tw, ty + 11},
                                       {right - tw, ty + 2, right, ty + 11},
                                       {left, ty - 11, left + tw, ty - 2}};
  const Box& tb = tau_places[drawing::emptiest(marks, tau_places, radius)];
  drawing::label(canvas, tb.left, tb.bottom - 1.5, tau, small);

  // The threshold rank: beside its line, at the top or just above the lanes.
  const std::string rank = "threshold rank " + std::to_string(s.threshold_rank);
  const double rw = drawing::label_width(rank, small);
  const std::vector<Box> rank_places = {{rank_x + 3, a.top + 2, rank_x + 3 + rw, a.top + 11},
                                        {rank_x - 3 - rw, a.top + 2, rank_x - 3, a.top + 11},
                                        {rank_x + 3, curve_bottom - 11, rank_x + 3 + rw, curve_bottom - 2},
                                        {rank_x - 3 - rw, curve_bottom - 11, rank_x - 3, curve_bottom - 2}};
  std::vector<drawing::PagePoint> marks_and_tau = marks;
  for (double x = tb.left; x <= tb.right; x += 2) marks_and_tau.push_back({x, (tb.top + tb.bottom) / 2});
  const Box& rb = rank_places[drawing::emptiest(marks_and_tau, rank_places, radius)];
  drawing::label(canvas, rb.left, rb.bottom - 1.5, rank, small);

  drawing::plot_frame(canvas, a, step, 0.25, 0, 2, "rank under the optimized tensor (1 = highest shear stress)",
                      "resolved shear stress \xcf\x84");
  // The lanes' own scale is no stress: the frame's ticks stop at -0.5.
}

}  // namespace tavrin::outputs::panels
