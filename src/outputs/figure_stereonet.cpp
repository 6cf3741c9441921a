// The stereonet panel: lower hemisphere, equal area. Poles of the planes, the principal axes
// with their conventional symbols, the replicate axes and their cones when a bootstrap ran,
// the axes of a second tensor, and the legend below the net.
#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"
#include "outputs/figure_drawing.h"
#include "outputs/figure_panels.h"
#include "outputs/stereonet_projection.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::panels {
namespace {

using drawing::Align;
using drawing::Font;

struct PagePoint {
  double x, y;
};

// North is up the page.
PagePoint on_page(NetPoint p) { return {kNetCentreX + kNetRadius * p.x, kNetCentreY - kNetRadius * p.y}; }

void draw_net_frame(Canvas& canvas) {
  canvas.set_colour(kInk);
  canvas.set_line_width(1.2);
  canvas.circle(kNetCentreX, kNetCentreY, kNetRadius);
  canvas.stroke();
  // A small cross at the centre and ticks at the four cardinal points.
  canvas.set_line_width(0.8);
  canvas.move_to(kNetCentreX - 4, kNetCentreY);
  canvas.line_to(kNetCentreX + 4, kNetCentreY);
  canvas.move_to(kNetCentreX, kNetCentreY - 4);
  canvas.line_to(kNetCentreX, kNetCentreY + 4);
  for (int k = 0; k < 4; ++k) {
    const double a = k * std::numbers::pi / 2;
    const double length = k == 0 ? 8 : 4;
    canvas.move_to(kNetCentreX + kNetRadius * core::elementary::sin(a), kNetCentreY - kNetRadius * core::elementary::cos(a));
    canvas.line_to(kNetCentreX + (kNetRadius + length) * core::elementary::sin(a),
                  kNetCentreY - (kNetRadius + length) * core::elementary::cos(a));
  }
  canvas.stroke();
  drawing::text(canvas, kNetCentreX, kNetCentreY - kNetRadius - 11, "N", Font{11, true}, Align::kCentre);
}

void draw_cloud(Canvas& canvas, const Uncertainty& u, const Rgb* colours) {
  for (int k = 0; k < 3; ++k) {
    canvas.set_colour(drawing::lighter(colours[k], 0.45));
    for (const Direction& d : u.replicate_axes[k]) {
      const PagePoint p = on_page(project(d));
      canvas.circle(p.x, p.y, 1.3);
      canvas.fill();
    }
  }
}

void draw_cones(Canvas& canvas, const Solution& s, const Uncertainty& u, const Rgb* colours) {
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  for (int k = 0; k < 3; ++k) {
    for (int level = 0; level < 2; ++level) {
      const double half_angle = level == 0 ? u.cones[k].half_angle_68 : u.cones[k].half_angle_95;
      if (!(half_angle > 0)) continue;
      canvas.set_colour(colours[k]);
      canvas.set_line_width(1.1);
      const double dash[] = {3.0, 2.0};
      canvas.set_dash(std::span<const double>(dash, level == 0 ? 2 : 0));
      for (const auto& piece : small_circle(*axes[k], half_angle)) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
          const PagePoint p = on_page(piece[i]);
          i == 0 ? canvas.move_to(p.x, p.y) : canvas.line_to(p.x, p.y);
        }
      }
      canvas.stroke();
      canvas.set_dash({});
    }
  }
}

// Each mark a group named `name` and the axis's number ("sigma-1"), centred on the axis.
void draw_axes(Canvas& canvas, const Solution& s, const Rgb* colours, const std::string& name) {
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  // sigma 3 first, so that sigma 1 stays whole where marks overlap.
  for (int k = 2; k >= 0; --k) {
    const PagePoint p = on_page(project(*axes[k]));
    drawing::axis_mark(canvas, p.x, p.y, k, colours[k], 1, name + "-" + std::to_string(k + 1));
  }
}

// "  σ1 2°/4°  σ2 5°/10°  σ3 6°/11°": the half-angles of the 68% and 95% cones.
// A cone without a size (no replicate succeeded) is a dash.
std::string cone_sizes(const Uncertainty& u) {
  const auto angle = [](double a) {
    return std::isfinite(a) ? std::to_string(std::lround(a)) + "\xc2\xb0" : std::string("\xe2\x80\x94");
  };
  std::string text;
  for (int k = 0; k < 3; ++k) {
    text += "  \xcf\x83_" + std::to_string(k + 1) + " " + angle(u.cones[k].half_angle_68) + "/" +
            angle(u.cones[k].half_angle_95);
  }
  return text;
}

void cone_mark(Canvas& canvas, double x, double y, const Rgb& colour) {
  canvas.set_colour(colour);
  canvas.set_line_width(1.0);
  canvas.circle(x, y, 5);
  canvas.stroke();
}

// One legend row: a symbol drawn by `mark` at the row's left, then the text.
template <typename Mark>
void legend_row(Canvas& canvas, double x, double y, const std::string& markup, Mark mark) {
  mark(x + 7, y - 3);
  canvas.set_colour(kInk);
  drawing::label(canvas, x + 18, y, markup, Font{8.5});
}

void draw_legend(Canvas& canvas, const Result& record) {
  const Solution& s = record.optimized;
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  const double top = kNetCentreY + kNetRadius + 38;
  // Two tensors with their cones fill the second column to the page's foot: rows closer.
  const bool two = record.second_tensor.has_value();
  const bool second_cones = two && record.second_uncertainty;
  const int rows = (two ? 5 : 4) + (record.uncertainty ? 2 : 0) + (second_cones ? 1 : 0);
  const double row_step = rows > 7 ? 13.5 : 15;
  canvas.set_colour(kInk);
  drawing::text(canvas, 28, top - 16, "Principal stresses", Font{8.5, true});
  drawing::text(canvas, 150, top - 16, "Poles of the twin planes, as in the diagrams", Font{8.5, true});

  // Column 1: the principal axes.
  double x = 28;
  double y = top;
  for (int k = 0; k < 3; ++k, y += row_step) {
    legend_row(canvas, x, y, "\xcf\x83_" + std::to_string(k + 1) + "  " + direction_text(*axes[k]),
               [&](double mx, double my) { drawing::axis_mark(canvas, mx, my, k, kSigmaColours[k], 0.8); });
  }
  if (record.second_tensor) {
    const Solution& t = *record.second_tensor;
    const Direction* second[3] = {&t.sigma1, &t.sigma2, &t.sigma3};
    for (int k = 0; k < 3; ++k, y += row_step) {
      legend_row(canvas, x, y, "2nd \xcf\x83_" + std::to_string(k + 1) + "  " + direction_text(*second[k]),
                 [&](double mx, double my) { drawing::axis_mark(canvas, mx, my, k, kSecondTensorColour, 0.8); });
    }
  }

  // Column 2: the poles, counted.
  // [twinned][state], the states plane_state colours the marks with.
  const PlaneCounts& c = record.counts;
  const TensorPairCounts pair = c.pair.value_or(TensorPairCounts{});
  const int counts[2][3] = {
      {two ? c.untwinned - pair.untwinned_above_either : c.untwinned - c.untwinned_above_threshold, 0,
       two ? pair.untwinned_above_either : c.untwinned_above_threshold},
      {two ? pair.twinned_by_first : c.twinned - c.twinned_below_threshold, two ? pair.twinned_by_second_only : 0,
       two ? pair.twinned_by_neither : c.twinned_below_threshold}};
  x = 150;
  y = top;
  // Each row says where the plane's resolved shear stress lies against the threshold.
  const char* names[2][3] = {
      {two ? "untwinned, below both \xcf\x84_c" : "untwinned, below \xcf\x84_c", "",
       two ? "untwinned, above a \xcf\x84_c" : "untwinned, above \xcf\x84_c"},
      {two ? "twinned, at or above the 1st \xcf\x84_c" : "twinned, at or above \xcf\x84_c",
       "twinned, above the 2nd \xcf\x84_c only", two ? "twinned, below both \xcf\x84_c" : "twinned, below \xcf\x84_c"}};
  for (int twinned = 1; twinned >= 0; --twinned) {
    for (int state = 0; state < 3; ++state) {
      if (state == 1 && (!two || twinned == 0)) continue;
      const std::string text = std::string(names[twinned][state]) + " (" + std::to_string(counts[twinned][state]) + ")";
      legend_row(canvas, x, y, text, [&](double mx, double my) {
        drawing::plane_mark(canvas, mx, my, twinned == 1, plane_colour(static_cast<PlaneState>(state)));
      });
      y += row_step;
    }
  }

  // Below column 2: the bootstrap.
  if (record.uncertainty) {
    const Uncertainty& u = *record.uncertainty;
    // What the cones are made of: the grain bootstrap's spread, or per axis and level the
    // wider of it and the fitted model's.
    const std::string method = u.cone_method == "grain bootstrap" ? "grain bootstrap" : "grain + model bootstrap";
    legend_row(canvas, x, y, "replicate axes (" + std::to_string(u.replicate_axes[0].size()) + "); cones: " + method,
               [&](double mx, double my) {
                 for (int k = 0; k < 3; ++k) {
                   canvas.set_colour(drawing::lighter(kSigmaColours[k], 0.45));
                   canvas.circle(mx - 5 + 5 * k, my, 1.3);
                   canvas.fill();
                 }
               });
    y += row_step;
    legend_row(canvas, x, y, (two ? "1st tensor's cones 68% (dashed), 95%:" : "cones 68% (dashed), 95%:") + cone_sizes(u),
               [&](double mx, double my) { cone_mark(canvas, mx, my, kInk); });
    y += row_step;
  }
  if (second_cones) {
    legend_row(canvas, x, y, "2nd tensor's cones 68% (dashed), 95%:" + cone_sizes(*record.second_uncertainty),
               [&](double mx, double my) { cone_mark(canvas, mx, my, kSecondTensorColour); });
  }
}

}  // namespace

void draw_stereonet(Canvas& canvas, const Result& record) {
  canvas.set_colour(kInk);
  drawing::text(canvas, 24, kPanelTitleBaseline, "Stereonet: lower hemisphere, equal area", Font{10.5, true});

  draw_net_frame(canvas);
  // A second tensor's replicates and cones in its own colour; the legend gives the sizes
  // of both tensors' cones.
  const Rgb second[3] = {kSecondTensorColour, kSecondTensorColour, kSecondTensorColour};
  if (record.uncertainty) draw_cloud(canvas, *record.uncertainty, kSigmaColours);
  if (record.second_tensor && record.second_uncertainty) draw_cloud(canvas, *record.second_uncertainty, second);
  for (const PlaneRow& p : record.planes) {
    const PagePoint at = on_page(project(p.pole));
    drawing::plane_mark(canvas, at.x, at.y, p.twinned, plane_colour(plane_state(record, p)));
  }
  if (record.uncertainty) draw_cones(canvas, record.optimized, *record.uncertainty, kSigmaColours);
  if (record.second_tensor && record.second_uncertainty) {
    draw_cones(canvas, *record.second_tensor, *record.second_uncertainty, second);
  }
  if (record.second_tensor) draw_axes(canvas, *record.second_tensor, second, "second-sigma");
  draw_axes(canvas, record.optimized, kSigmaColours, "sigma");
  draw_legend(canvas, record);
}

}  // namespace tavrin::outputs::panels
