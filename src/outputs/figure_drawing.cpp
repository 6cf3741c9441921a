/*
 * Text and symbol helpers that draw the figure page on any Canvas. runs_of cuts label markup into
 * normal and subscript runs, and label places them from widths measured by text_advance, so
 * alignment is worked out here rather than by the backend; plain text keeps the backend's own
 * anchor. Stars, pole circles and plot frames are built as paths on the canvas and then filled or
 * stroked. emptiest chooses the candidate box that holds the fewest marks.
 */
#include "outputs/figure_drawing.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/elementary_functions.h"
#include "outputs/font_metrics.h"
#include "outputs/value_text.h"

namespace tavrin::outputs::drawing {
namespace {

constexpr double kSubscriptSize = 0.72;   // of the font size
constexpr double kSubscriptDrop = 0.28;   // of the font size, below the baseline

// A markup string cut into runs of normal and subscript text.
struct Run {
  std::string text;
  bool subscript;
};

// For example, "a_{12}b" gives "a" normal, "12" subscript and "b" normal. An unclosed "_{" makes
// the rest of the string subscript, "_{}" gives an empty subscript run, and a final "_" stays
// normal text.
std::vector<Run> runs_of(std::string_view markup) {
  std::vector<Run> runs;
  std::string normal;
  std::size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '_' && i + 1 < markup.size()) {
      std::string low;
      if (markup[i + 1] == '{') {
        const std::size_t close = markup.find('}', i + 2);
        const std::size_t end = close == std::string_view::npos ? markup.size() : close;
        low = markup.substr(i + 2, end - (i + 2));
        i = close == std::string_view::npos ? end : end + 1;
      } else {
        // Taking next_character's length keeps a multi-byte UTF-8 character whole in the
        // subscript.
        const std::size_t n = next_character(markup, i + 1).length;
        low = markup.substr(i + 1, n);
        i += 1 + n;
      }
      // Pending normal text is flushed before the subscript run, so the runs keep the markup's
      // order.
      if (!normal.empty()) runs.push_back({normal, false});
      normal.clear();
      runs.push_back({low, true});
      continue;
    }
    normal += markup[i++];
  }
  if (!normal.empty()) runs.push_back({normal, false});
  return runs;
}

// The text's left edge from its anchor: a width of 20 anchored at 100 starts at 90 when centred
// and at 80 when right-aligned.
double start_x(double x, double width, Align align) {
  switch (align) {
    case Align::kCentre: return x - width / 2;
    case Align::kRight: return x - width;
    case Align::kLeft: break;
  }
  return x;
}

}  // namespace

// A linear mix toward white in each channel: amount 0.5 on r = 0.2 gives 0.2 + 0.8 * 0.5 = 0.6.
Rgb lighter(const Rgb& c, double amount) {
  return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount};
}

double text_width(std::string_view t, Font font) { return text_advance(t, font); }

double text(Canvas& canvas, double x, double y, std::string_view t, Font font, Align align) {
  // The text is measured after valid_utf8 too, so the returned advance is that of the text
  // actually drawn.
  const std::string utf8 = valid_utf8(t);
  canvas.text(x, y, utf8, font, align);
  return text_advance(utf8, font);
}

double label_width(std::string_view markup, Font font) {
  double width = 0;
  for (const Run& r : runs_of(markup)) {
    width += text_width(r.text, r.subscript ? Font{font.size * kSubscriptSize, font.bold} : font);
  }
  return width;
}

double label(Canvas& canvas, double x, double y, std::string_view markup, Font font, Align align) {
  const std::vector<Run> runs = runs_of(markup);
  // Plain text keeps its anchor, so that a renderer with another font still aligns it.
  if (runs.size() == 1 && !runs[0].subscript) return text(canvas, x, y, runs[0].text, font, align);
  const double width = label_width(markup, font);
  double at = start_x(x, width, align);
  for (const Run& r : runs) {
    if (r.subscript) {
      // At 10 points a subscript is 7.2 points high and set 2.8 points below the baseline; each
      // run's advance moves `at` to the next run's start.
      at += text(canvas, at, y + font.size * kSubscriptDrop, r.text, Font{font.size * kSubscriptSize, font.bold});
    } else {
      at += text(canvas, at, y, r.text, font);
    }
  }
  return width;
}

// Text that fits comes back without an ellipsis. Otherwise characters are dropped from the end
// until the text plus the ellipsis fits. If none fits, the result is the ellipsis alone, which may
// still be wider than `width`.
std::string fitted(std::string_view t, Font font, double width) {
  std::string utf8 = valid_utf8(t);
  if (text_width(utf8, font) <= width) return utf8;
  const std::string ellipsis = "\xe2\x80\xa6";
  while (!utf8.empty()) {
    // Drop one whole character from the end.
    std::size_t cut = utf8.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xc0) == 0x80) --cut;
    utf8.erase(cut);
    if (text_width(utf8 + ellipsis, font) <= width) break;
  }
  return utf8 + ellipsis;
}

// There are 2 * points vertices, alternating outer and inner radii, pi / points apart: 5 points
// give 10 vertices 36 degrees apart, the first at angle 0.
void star_path(Canvas& canvas, double x, double y, int points, double outer, double inner) {
  for (int i = 0; i < 2 * points; ++i) {
    const double angle = std::numbers::pi * i / points;  // from straight up, clockwise
    const double r = i % 2 == 0 ? outer : inner;
    // Using sine for x and minus cosine for y makes angle 0 point up the page and larger angles
    // turn clockwise.
    const double px = x + r * core::elementary::sin(angle);
    const double py = y - r * core::elementary::cos(angle);
    if (i == 0) {
      canvas.move_to(px, py);
    } else {
      canvas.line_to(px, py);
    }
  }
  canvas.close_path();
}

void axis_mark(Canvas& canvas, double x, double y, int sigma, const Rgb& colour, double scale, std::string_view id) {
  // Five, four and three branches: the more branches, the more compressive the axis.
  static constexpr int kPoints[3] = {5, 4, 3};
  static constexpr double kOuter[3] = {10.5, 9.5, 9.5};
  static constexpr double kInner[3] = {4.4, 3.6, 3.2};
  // The path is cleared first so that no pending path is filled with the star; the star is then
  // built at (0, 0), the group's origin.
  canvas.new_path();
  canvas.begin_group(id, x, y);
  star_path(canvas, 0, 0, kPoints[sigma], kOuter[sigma] * scale, kInner[sigma] * scale);
  canvas.set_colour(colour);
  // fill_preserve keeps the outline for the white stroke drawn over it.
  canvas.fill_preserve();
  canvas.set_colour({1, 1, 1});
  canvas.set_line_width(1.0 * scale);
  canvas.set_line_join(LineJoin::kMiter);
  canvas.stroke();
  canvas.end_group();
}

void plane_mark(Canvas& canvas, double x, double y, bool twinned, const Rgb& colour, double radius) {
  canvas.new_path();
  canvas.set_colour(colour);
  if (twinned) {
    canvas.circle(x, y, radius);
    canvas.fill();
  } else {
    // The ring is drawn 0.5 inside the radius, so its 1.1-wide line ends near the filled disc's
    // edge.
    canvas.circle(x, y, radius - 0.5);
    canvas.set_line_width(1.1);
    canvas.stroke();
  }
}

// A mark counts when it lies within `radius` of a box. Only a strictly smaller count replaces the
// best, so ties keep the earlier candidate, and with no candidates the result is 0.
std::size_t emptiest(const std::vector<PagePoint>& marks, const std::vector<Box>& candidates, double radius) {
  const auto marks_in = [&](const Box& b) {
    int n = 0;
    for (const PagePoint& m : marks) {
      if (m.x >= b.left - radius && m.x <= b.right + radius && m.y >= b.top - radius && m.y <= b.bottom + radius) ++n;
    }
    return n;
  };
  std::size_t best = 0;
  // -1 means that no candidate has been counted yet.
  int fewest = -1;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const int n = marks_in(candidates[i]);
    if (fewest < 0 || n < fewest) {
      fewest = n;
      best = i;
    }
  }
  return best;
}

void plot_frame(Canvas& canvas, const PlotArea& a, double x_step, double y_step, int x_decimals, int y_decimals,
                std::string_view x_name, std::string_view y_name) {
  const Font tick_font{7.5};
  const Font name_font{8.5};
  canvas.set_colour(kInk);
  canvas.set_line_width(0.8);
  canvas.rectangle(a.left, a.top, a.width, a.height);
  canvas.stroke();

  // The ticks start at the first multiple of the step at or above x0. The 1e-9 allowances keep a
  // bound whose quotient lies just beside a whole number from rounding from losing its tick.
  for (double v = std::ceil(a.x0 / x_step - 1e-9) * x_step; v <= a.x1 + 1e-9; v += x_step) {
    const double x = a.px(v);
    canvas.move_to(x, a.top + a.height);
    canvas.line_to(x, a.top + a.height + 3);
    canvas.stroke();
    // Values within a millionth of a step of zero print as 0, so the rounding left by repeated
    // addition does not show as a negative zero.
    text(canvas, x, a.top + a.height + 12, fixed_text(std::abs(v) < x_step * 1e-6 ? 0.0 : v, x_decimals), tick_font,
         Align::kCentre);
  }
  for (double v = std::ceil(a.y0 / y_step - 1e-9) * y_step; v <= a.y1 + 1e-9; v += y_step) {
    const double y = a.py(v);
    canvas.move_to(a.left, y);
    canvas.line_to(a.left - 3, y);
    canvas.stroke();
    text(canvas, a.left - 5, y + 2.6, fixed_text(std::abs(v) < y_step * 1e-6 ? 0.0 : v, y_decimals), tick_font,
         Align::kRight);
  }
  label(canvas, a.left + a.width / 2, a.top + a.height + 26, x_name, name_font, Align::kCentre);
  // The y-axis name is rotated a quarter turn against the clock, to read upward, and centred 34
  // points left of the frame; restore undoes the transform.
  canvas.save();
  canvas.translate(a.left - 34, a.top + a.height / 2);
  canvas.rotate(-std::numbers::pi / 2);
  label(canvas, 0, 0, y_name, name_font, Align::kCentre);
  canvas.restore();
}

}  // namespace tavrin::outputs::drawing
