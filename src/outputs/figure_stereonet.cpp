// The stereonet panel: lower hemisphere, equal area. Poles of the planes, the principal axes
// with their conventional symbols, the replicate axes and their cones when a bootstrap ran,
// the axes of a second tensor, and the legend below the net.
#include <cmath>
#include <numbers>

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

void draw_net_frame(cairo_t* cr) {
  drawing::set_colour(cr, kInk);
  cairo().set_line_width(cr, 1.2);
  cairo().arc(cr, kNetCentreX, kNetCentreY, kNetRadius, 0, 2 * std::numbers::pi);
  cairo().stroke(cr);
  // A small cross at the centre and ticks at the four cardinal points.
  cairo().set_line_width(cr, 0.8);
  cairo().move_to(cr, kNetCentreX - 4, kNetCentreY);
  cairo().line_to(cr, kNetCentreX + 4, kNetCentreY);
  cairo().move_to(cr, kNetCentreX, kNetCentreY - 4);
  cairo().line_to(cr, kNetCentreX, kNetCentreY + 4);
  for (int k = 0; k < 4; ++k) {
    const double a = k * std::numbers::pi / 2;
    const double length = k == 0 ? 8 : 4;
    cairo().move_to(cr, kNetCentreX + kNetRadius * std::sin(a), kNetCentreY - kNetRadius * std::cos(a));
    cairo().line_to(cr, kNetCentreX + (kNetRadius + length) * std::sin(a),
                  kNetCentreY - (kNetRadius + length) * std::cos(a));
  }
  cairo().stroke(cr);
  drawing::text(cr, kNetCentreX, kNetCentreY - kNetRadius - 11, "N", Font{11, true}, Align::kCentre);
}

void draw_cloud(cairo_t* cr, const Uncertainty& u, const Rgb* colours) {
  for (int k = 0; k < 3; ++k) {
    drawing::set_colour(cr, drawing::lighter(colours[k], 0.45));
    for (const Direction& d : u.replicate_axes[k]) {
      const PagePoint p = on_page(project(d));
      cairo().arc(cr, p.x, p.y, 1.3, 0, 2 * std::numbers::pi);
      cairo().fill(cr);
    }
  }
}

void draw_cones(cairo_t* cr, const Solution& s, const Uncertainty& u, const Rgb* colours) {
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  for (int k = 0; k < 3; ++k) {
    for (int level = 0; level < 2; ++level) {
      const double half_angle = level == 0 ? u.cones[k].half_angle_68 : u.cones[k].half_angle_95;
      if (!(half_angle > 0)) continue;
      drawing::set_colour(cr, colours[k]);
      cairo().set_line_width(cr, 1.1);
      const double dash[] = {3.0, 2.0};
      cairo().set_dash(cr, dash, level == 0 ? 2 : 0, 0);
      for (const auto& piece : small_circle(*axes[k], half_angle)) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
          const PagePoint p = on_page(piece[i]);
          i == 0 ? cairo().move_to(cr, p.x, p.y) : cairo().line_to(cr, p.x, p.y);
        }
      }
      cairo().stroke(cr);
      cairo().set_dash(cr, nullptr, 0, 0);
    }
  }
}

void draw_axes(cairo_t* cr, const Solution& s, const Rgb* colours) {
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  // sigma 3 first, so that sigma 1 stays whole where marks overlap.
  for (int k = 2; k >= 0; --k) {
    const PagePoint p = on_page(project(*axes[k]));
    drawing::axis_mark(cr, p.x, p.y, k, colours[k]);
  }
}

// One legend row: a symbol drawn by `mark` at the row's left, then the text.
template <typename Mark>
void legend_row(cairo_t* cr, double x, double y, const std::string& markup, Mark mark) {
  mark(x + 7, y - 3);
  drawing::set_colour(cr, kInk);
  drawing::label(cr, x + 18, y, markup, Font{8.5});
}

void draw_legend(cairo_t* cr, const RunRecord& record) {
  const Solution& s = record.optimized;
  const Direction* axes[3] = {&s.sigma1, &s.sigma2, &s.sigma3};
  const double top = kNetCentreY + kNetRadius + 38;
  constexpr double kRow = 15;
  drawing::set_colour(cr, kInk);
  drawing::text(cr, 28, top - 16, "Principal stresses", Font{8.5, true});
  drawing::text(cr, 150, top - 16, "Poles of the twin planes, as in the diagrams", Font{8.5, true});

  // Column 1: the principal axes.
  double x = 28;
  double y = top;
  for (int k = 0; k < 3; ++k, y += kRow) {
    legend_row(cr, x, y, "\xcf\x83_" + std::to_string(k + 1) + "  " + direction_text(*axes[k]),
               [&](double mx, double my) { drawing::axis_mark(cr, mx, my, k, kSigmaColours[k], 0.8); });
  }
  if (record.second_tensor) {
    const Solution& t = *record.second_tensor;
    const Direction* second[3] = {&t.sigma1, &t.sigma2, &t.sigma3};
    for (int k = 0; k < 3; ++k, y += kRow) {
      legend_row(cr, x, y, "2nd \xcf\x83_" + std::to_string(k + 1) + "  " + direction_text(*second[k]),
                 [&](double mx, double my) { drawing::axis_mark(cr, mx, my, k, kSecondTensorColour, 0.8); });
    }
  }

  // Column 2: the poles, counted.
  int counts[2][3] = {};  // [twinned][state]
  for (const PlaneRow& p : record.planes) ++counts[p.twinned ? 1 : 0][static_cast<int>(plane_state(record, p))];
  x = 150;
  y = top;
  // Each row says where the plane's resolved shear stress lies against the threshold.
  const bool two = record.second_tensor.has_value();
  const char* names[2][3] = {
      {two ? "untwinned, below both \xcf\x84_c" : "untwinned, below \xcf\x84_c", "",
       two ? "untwinned, above a \xcf\x84_c" : "untwinned, above \xcf\x84_c"},
      {two ? "twinned, at or above the 1st \xcf\x84_c" : "twinned, at or above \xcf\x84_c",
       "twinned, above the 2nd \xcf\x84_c only", two ? "twinned, below both \xcf\x84_c" : "twinned, below \xcf\x84_c"}};
  for (int twinned = 1; twinned >= 0; --twinned) {
    for (int state = 0; state < 3; ++state) {
      if (state == 1 && (!two || twinned == 0)) continue;
      const std::string text = std::string(names[twinned][state]) + " (" + std::to_string(counts[twinned][state]) + ")";
      legend_row(cr, x, y, text, [&](double mx, double my) {
        drawing::plane_mark(cr, mx, my, twinned == 1, plane_colour(static_cast<PlaneState>(state)));
      });
      y += kRow;
    }
  }

  // Below column 2: the bootstrap.
  if (record.uncertainty) {
    const Uncertainty& u = *record.uncertainty;
    legend_row(cr, x, y, "replicate axes (" + std::to_string(u.replicate_axes[0].size()) + ")",
               [&](double mx, double my) {
                 for (int k = 0; k < 3; ++k) {
                   drawing::set_colour(cr, drawing::lighter(kSigmaColours[k], 0.45));
                   cairo().arc(cr, mx - 5 + 5 * k, my, 1.3, 0, 2 * std::numbers::pi);
                   cairo().fill(cr);
                 }
               });
    y += kRow;
    std::string cones = "cones 68% (dashed), 95%:";
    for (int k = 0; k < 3; ++k) {
      cones += "  \xcf\x83_" + std::to_string(k + 1) + " " + std::to_string(std::lround(u.cones[k].half_angle_68)) +
               "\xc2\xb0/" + std::to_string(std::lround(u.cones[k].half_angle_95)) + "\xc2\xb0";
    }
    legend_row(cr, x, y, cones, [&](double mx, double my) {
      drawing::set_colour(cr, kInk);
      cairo().set_line_width(cr, 1.0);
      cairo().arc(cr, mx, my, 5, 0, 2 * std::numbers::pi);
      cairo().stroke(cr);
    });
  }
}

}  // namespace

void draw_stereonet(cairo_t* cr, const RunRecord& record) {
  drawing::set_colour(cr, kInk);
  drawing::text(cr, 24, kPanelTitleBaseline, "Stereonet: lower hemisphere, equal area", Font{10.5, true});

  draw_net_frame(cr);
  // A second tensor's replicates and cones in its own colour (their sizes are in the
  // summary and the JSON; the legend gives the first tensor's).
  const Rgb second[3] = {kSecondTensorColour, kSecondTensorColour, kSecondTensorColour};
  if (record.uncertainty) draw_cloud(cr, *record.uncertainty, kSigmaColours);
  if (record.second_tensor && record.second_uncertainty) draw_cloud(cr, *record.second_uncertainty, second);
  for (const PlaneRow& p : record.planes) {
    const PagePoint at = on_page(project(p.pole));
    drawing::plane_mark(cr, at.x, at.y, p.twinned, plane_colour(plane_state(record, p)));
  }
  if (record.uncertainty) draw_cones(cr, record.optimized, *record.uncertainty, kSigmaColours);
  if (record.second_tensor && record.second_uncertainty) {
    draw_cones(cr, *record.second_tensor, *record.second_uncertainty, second);
  }
  if (record.second_tensor) draw_axes(cr, *record.second_tensor, second);
  draw_axes(cr, record.optimized, kSigmaColours);
  draw_legend(cr, record);
}

}  // namespace tavrin::outputs::panels
