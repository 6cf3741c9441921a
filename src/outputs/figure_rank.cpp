// The rank diagram: every plane's resolved shear stress against its rank (1 = highest) under
// the optimized tensor, filled when twinned and open when not. A good tensor puts the twinned
// planes left of the threshold rank and the untwinned ones right of it.
#include <algorithm>
#include <cmath>

#include "outputs/figure_drawing.h"
#include "outputs/figure_panels.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::panels {

void draw_rank_diagram(cairo_t* cr, const RunRecord& record) {
  using drawing::Align;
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
  const drawing::PlotArea a{476, 404, 330, 146, 0.5, static_cast<double>(n) + 0.5, -0.5, 0.5};

  drawing::set_colour(cr, kInk);
  drawing::text(cr, 436, 390, "Rank diagram", Font{10.5, true});

  cairo().save(cr);
  cairo().rectangle(cr, a.left, a.top, a.width, a.height);
  cairo().clip(cr);
  drawing::set_colour(cr, kGrid);
  cairo().set_line_width(cr, 0.6);
  cairo().move_to(cr, a.left, a.py(0));
  cairo().line_to(cr, a.left + a.width, a.py(0));
  cairo().stroke(cr);

  drawing::set_colour(cr, kInk);
  cairo().set_line_width(cr, 1.0);
  const double dash[] = {4.0, 2.5};
  cairo().set_dash(cr, dash, 2, 0);
  cairo().move_to(cr, a.left, a.py(s.threshold));
  cairo().line_to(cr, a.left + a.width, a.py(s.threshold));
  const double rank_x = a.px(s.threshold_rank + 0.5);
  cairo().move_to(cr, rank_x, a.top);
  cairo().line_to(cr, rank_x, a.top + a.height);
  cairo().stroke(cr);
  cairo().set_dash(cr, nullptr, 0, 0);

  for (const PlaneRow& p : record.planes) {
    drawing::plane_mark(cr, a.px(p.stress.rank), a.py(p.stress.shear_stress), p.twinned,
                        plane_colour(plane_state(record, p)), 2.4);
  }
  cairo().restore(cr);

  drawing::set_colour(cr, kInk);
  drawing::label(cr, rank_x + 3, a.top + 10, "threshold rank " + std::to_string(s.threshold_rank), Font{8});
  drawing::label(cr, a.left + a.width - 3, a.py(s.threshold) - 3, "\xcf\x84_c " + fixed_text(s.threshold, 3), Font{8},
                 Align::kRight);
  drawing::plot_frame(cr, a, step, 0.25, 0, 2, "rank under the optimized tensor (1 = highest shear stress)",
                      "resolved shear stress \xcf\x84");
}

}  // namespace tavrin::outputs::panels
