// The Mohr diagram in reduced units: sigma 1 - sigma 3 is 1 in magnitude, compression
// negative, so the normal stresses run from sigma 1 = (R - 2)/3 to sigma 3 = (R + 1)/3. Each
// plane is the point (normal stress, resolved shear stress along its glide direction); the
// shear stress along one direction of the plane is at most the plane's whole shear stress,
// so every point lies inside the large circle. The threshold is a horizontal line.
#include <algorithm>
#include <string>
#include <vector>
#include <numbers>

#include "outputs/figure_drawing.h"
#include "outputs/figure_panels.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::panels {
namespace {

using drawing::Align;
using drawing::Font;
using drawing::PlotArea;

constexpr double kTop = kPanelTitleBaseline + 16;  // of the plot boxes

// One diagram for one tensor; `second` picks the planes' second-tensor stresses.
void draw_mohr(Canvas& canvas, const Result& record, const Solution& s, bool second, double left, double side,
               const std::string& heading, const Rgb& threshold_colour, bool name_shear) {
  const double r = s.ratio;
  const double sigma[3] = {(r - 2) / 3, (1 - 2 * r) / 3, (r + 1) / 3};
  // Equal scales on both axes, so that the circles are round: a window 1.2 wide and high.
  const double mid = (sigma[0] + sigma[2]) / 2;
  const PlotArea a{left, kTop, side, side, mid - 0.6, mid + 0.6, -0.6, 0.6};

  canvas.set_colour(kInk);
  drawing::label(canvas, left - 40, kPanelTitleBaseline, heading, Font{10.5, true});

  // The shear-stress zero line, and the circles through the principal stresses.
  canvas.save();
  canvas.rectangle(a.left, a.top, a.width, a.height);
  canvas.clip();
  canvas.set_colour(kGrid);
  canvas.set_line_width(0.6);
  canvas.move_to(a.left, a.py(0));
  canvas.line_to(a.left + a.width, a.py(0));
  canvas.stroke();
  const double scale = a.width / (a.x1 - a.x0);
  const int pairs[3][2] = {{0, 2}, {0, 1}, {1, 2}};
  canvas.set_colour(kInk);
  canvas.set_line_width(0.9);
  for (const auto& pair : pairs) {
    const double centre = (sigma[pair[0]] + sigma[pair[1]]) / 2;
    const double radius = (sigma[pair[1]] - sigma[pair[0]]) / 2;
    canvas.circle(a.px(centre), a.py(0), radius * scale);
  }
  canvas.stroke();

  // The threshold: planes at or above it are the twinned ones the tensor explains.
  canvas.set_colour(threshold_colour);
  canvas.set_line_width(1.0);
  const double dash[] = {4.0, 2.5};
  canvas.set_dash(dash);
  canvas.move_to(a.left, a.py(s.threshold));
  canvas.line_to(a.left + a.width, a.py(s.threshold));
  canvas.stroke();
  canvas.set_dash({});

  constexpr double kMarkRadius = 2.4;
  std::vector<drawing::PagePoint> marks;
  for (const PlaneRow& p : record.planes) {
    const PlaneStress* stress = second ? (p.second ? &*p.second : nullptr) : &p.stress;
    if (!stress) continue;
    const drawing::PagePoint at{a.px(stress->normal_stress), a.py(stress->shear_stress)};
    drawing::plane_mark(canvas, at.x, at.y, p.twinned, plane_colour(plane_state(record, p)), kMarkRadius);
    marks.push_back(at);
  }
  canvas.restore();

  // The threshold's value beside its line where the fewest points are: at the right end
  // above it by preference, else at the left end, below, or an eighth of the way along.
  const std::string tau = "\xcf\x84_c " + fixed_text(s.threshold, 3);
  const double width = drawing::label_width(tau, Font{8});
  const double y = a.py(s.threshold);
  std::vector<drawing::Box> places;
  for (const double side : {-1.0, 1.0}) {
    const double top = side < 0 ? y - 11 : y + 2;
    const double right_end = a.left + a.width - 3, left_end = a.left + 3;
    places.push_back({right_end - width, top, right_end, top + 9});
    places.push_back({left_end, top, left_end + width, top + 9});
  }
  for (const double side : {-1.0, 1.0}) {
    const double top = side < 0 ? y - 11 : y + 2;
    for (const double along : {0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125}) {
      const double centre = a.left + along * a.width;
      places.push_back({centre - width / 2, top, centre + width / 2, top + 9});
    }
  }
  const drawing::Box& place = places[drawing::emptiest(marks, places, kMarkRadius)];
  // On a veil of white, so that a circle passing behind it does not cross its letters.
  canvas.set_colour({1, 1, 1}, 0.8);
  canvas.rectangle(place.left - 1, place.top, place.right - place.left + 2, place.bottom - place.top);
  canvas.fill();
  canvas.set_colour(threshold_colour);
  drawing::label(canvas, place.left, place.bottom - 1.5, tau, Font{8});
  // The principal stresses named above the box, where no point can hide them.
  canvas.set_colour(kInk);
  canvas.set_line_width(0.8);
  for (int k = 0; k < 3; ++k) {
    const double x = a.px(sigma[k]);
    canvas.move_to(x, a.top);
    canvas.line_to(x, a.top - 3);
    canvas.stroke();
    drawing::label(canvas, x, a.top - 5, "\xcf\x83_" + std::to_string(k + 1), Font{8.5}, Align::kCentre);
  }
  drawing::plot_frame(canvas, a, 0.2, 0.2, 1, 1, "normal stress (compression negative)",
                      name_shear ? "resolved shear stress \xcf\x84" : "");
}

}  // namespace

void draw_mohr_diagrams(Canvas& canvas, const Result& record) {
  if (!record.second_tensor) {
    draw_mohr(canvas, record, record.optimized, false, 476, 200, "Mohr diagram, reduced units", kInk, true);
    canvas.set_colour({0.3, 0.3, 0.3});
    const Font note{8};
    const double x = 690;
    double y = kTop + 16;
    drawing::label(canvas, x, y, "\xcf\x83_1 \xe2\x88\x92 \xcf\x83_3 = 1 in magnitude", note);
    drawing::label(canvas, x, y += 11, "R " + fixed_text(record.optimized.ratio, 3), note);
    drawing::label(canvas, x, y += 18, "each plane at (\xcf\x83_n, \xcf\x84),", note);
    drawing::label(canvas, x, y += 11, "\xcf\x84 along its glide direction", note);
    drawing::label(canvas, x, y += 18, "dashed: the threshold \xcf\x84_c", note);
    return;
  }
  draw_mohr(canvas, record, record.optimized, false, 470, 160, "Mohr diagrams: first tensor", kInk, true);
  draw_mohr(canvas, record, *record.second_tensor, true, 660, 160, "", kSecondTensorColour, false);
  canvas.set_colour(kSecondTensorColour);
  drawing::text(canvas, 660, kPanelTitleBaseline, "second tensor", Font{10.5, true});
}

}  // namespace tavrin::outputs::panels
