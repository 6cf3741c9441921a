#include "outputs/figure_drawing.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "outputs/value_text.h"

namespace tavrin::outputs::drawing {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kSubscriptSize = 0.72;   // of the font size
constexpr double kSubscriptDrop = 0.28;   // of the font size, below the baseline

void select(cairo_t* cr, Font font) {
  cairo().select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo().set_font_size(cr, font.size);
}

double advance(cairo_t* cr, const std::string& utf8) {
  cairo_text_extents_t e;
  cairo().text_extents(cr, utf8.c_str(), &e);
  return e.x_advance;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t n;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    code = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    code = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3f);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
    return 0;
  }
  return n;
}

// A markup string cut into runs of normal and subscript text.
struct Run {
  std::string text;
  bool subscript;
};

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
        const std::size_t n = std::max<std::size_t>(1, sequence_length(markup, i + 1));
        low = markup.substr(i + 1, n);
        i += 1 + n;
      }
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

double start_x(double x, double width, Align align) {
  switch (align) {
    case Align::kCentre: return x - width / 2;
    case Align::kRight: return x - width;
    case Align::kLeft: break;
  }
  return x;
}

}  // namespace

void set_colour(cairo_t* cr, const Rgb& c, double alpha) { cairo().set_source_rgba(cr, c.r, c.g, c.b, alpha); }

Rgb lighter(const Rgb& c, double amount) {
  return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount};
}

std::string valid_utf8(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = sequence_length(text, i);
    if (n == 0) {
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

double text_width(cairo_t* cr, std::string_view t, Font font) {
  select(cr, font);
  return advance(cr, valid_utf8(t));
}

double text(cairo_t* cr, double x, double y, std::string_view t, Font font, Align align) {
  select(cr, font);
  const std::string utf8 = valid_utf8(t);
  const double width = advance(cr, utf8);
  cairo().move_to(cr, start_x(x, width, align), y);
  cairo().show_text(cr, utf8.c_str());
  cairo().new_path(cr);
  return width;
}

double label_width(cairo_t* cr, std::string_view markup, Font font) {
  double width = 0;
  for (const Run& r : runs_of(markup)) {
    width += text_width(cr, r.text, r.subscript ? Font{font.size * kSubscriptSize, font.bold} : font);
  }
  return width;
}

double label(cairo_t* cr, double x, double y, std::string_view markup, Font font, Align align) {
  const double width = label_width(cr, markup, font);
  double at = start_x(x, width, align);
  for (const Run& r : runs_of(markup)) {
    if (r.subscript) {
      at += text(cr, at, y + font.size * kSubscriptDrop, r.text, Font{font.size * kSubscriptSize, font.bold});
    } else {
      at += text(cr, at, y, r.text, font);
    }
  }
  return width;
}

std::string fitted(cairo_t* cr, std::string_view t, Font font, double width) {
  std::string utf8 = valid_utf8(t);
  if (text_width(cr, utf8, font) <= width) return utf8;
  const std::string ellipsis = "\xe2\x80\xa6";
  while (!utf8.empty()) {
    // Drop one whole character from the end.
    std::size_t cut = utf8.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xc0) == 0x80) --cut;
    utf8.erase(cut);
    if (text_width(cr, utf8 + ellipsis, font) <= width) break;
  }
  return utf8 + ellipsis;
}

void star_path(cairo_t* cr, double x, double y, int points, double outer, double inner) {
  cairo().new_sub_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    const double angle = std::numbers::pi * i / points;  // from straight up, clockwise
    const double r = i % 2 == 0 ? outer : inner;
    const double px = x + r * std::sin(angle);
    const double py = y - r * std::cos(angle);
    if (i == 0) {
      cairo().move_to(cr, px, py);
    } else {
      cairo().line_to(cr, px, py);
    }
  }
  cairo().close_path(cr);
}

void axis_mark(cairo_t* cr, double x, double y, int sigma, const Rgb& colour, double scale) {
  // Five, four and three branches: the more branches, the more compressive the axis.
  static constexpr int kPoints[3] = {5, 4, 3};
  static constexpr double kOuter[3] = {10.5, 9.5, 9.5};
  static constexpr double kInner[3] = {4.4, 3.6, 3.2};
  cairo().new_path(cr);
  star_path(cr, x, y, kPoints[sigma], kOuter[sigma] * scale, kInner[sigma] * scale);
  set_colour(cr, colour);
  cairo().fill_preserve(cr);
  set_colour(cr, {1, 1, 1});
  cairo().set_line_width(cr, 1.0 * scale);
  cairo().set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo().stroke(cr);
}

void plane_mark(cairo_t* cr, double x, double y, bool twinned, const Rgb& colour, double radius) {
  cairo().new_path(cr);
  set_colour(cr, colour);
  if (twinned) {
    cairo().arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
    cairo().fill(cr);
  } else {
    cairo().arc(cr, x, y, radius - 0.5, 0, 2 * std::numbers::pi);
    cairo().set_line_width(cr, 1.1);
    cairo().stroke(cr);
  }
}

void plot_frame(cairo_t* cr, const PlotArea& a, double x_step, double y_step, int x_decimals, int y_decimals,
                std::string_view x_name, std::string_view y_name) {
  const Font tick_font{7.5};
  const Font name_font{8.5};
  set_colour(cr, kInk);
  cairo().set_line_width(cr, 0.8);
  cairo().rectangle(cr, a.left, a.top, a.width, a.height);
  cairo().stroke(cr);

  for (double v = std::ceil(a.x0 / x_step - 1e-9) * x_step; v <= a.x1 + 1e-9; v += x_step) {
    const double x = a.px(v);
    cairo().move_to(cr, x, a.top + a.height);
    cairo().line_to(cr, x, a.top + a.height + 3);
    cairo().stroke(cr);
    text(cr, x, a.top + a.height + 12, fixed_text(std::abs(v) < x_step * 1e-6 ? 0.0 : v, x_decimals), tick_font,
         Align::kCentre);
  }
  for (double v = std::ceil(a.y0 / y_step - 1e-9) * y_step; v <= a.y1 + 1e-9; v += y_step) {
    const double y = a.py(v);
    cairo().move_to(cr, a.left, y);
    cairo().line_to(cr, a.left - 3, y);
    cairo().stroke(cr);
    text(cr, a.left - 5, y + 2.6, fixed_text(std::abs(v) < y_step * 1e-6 ? 0.0 : v, y_decimals), tick_font,
         Align::kRight);
  }
  label(cr, a.left + a.width / 2, a.top + a.height + 26, x_name, name_font, Align::kCentre);
  cairo().save(cr);
  cairo().translate(cr, a.left - 34, a.top + a.height / 2);
  cairo().rotate(cr, -std::numbers::pi / 2);
  label(cr, 0, 0, y_name, name_font, Align::kCentre);
  cairo().restore(cr);
}

}  // namespace tavrin::outputs::drawing
