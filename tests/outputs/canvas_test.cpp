/*
 * These tests check the drawing layer. A recording canvas logs every Canvas call with its numbers
 * at 17 significant digits and then forwards the call. This lets the figure page drawn on the SVG
 * backend and on the cairo backend be compared call by call. text_advance is checked against
 * cairo's own unhinted measurement of DejaVu Sans. SvgCanvas output is compared exactly for small
 * drawings, and its refusals are checked by exception type: runtime_error for numbers it cannot
 * write, logic_error for calls out of order.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture_record.h"
#include "outputs/cairo_canvas.h"
#include "outputs/figure_page.h"
#include "outputs/font_metrics.h"
#include "outputs/svg_canvas.h"

namespace tavrin::outputs {
namespace {

// Writes down every operation it hears, numbers in full, and passes it on to a backend.
class RecordingCanvas final : public Canvas {
 public:
  // Only a reference to the backend is held, so the backend must outlive the recorder.
  explicit RecordingCanvas(Canvas& backend) : backend_(backend) {}
  const std::vector<std::string>& operations() const { return operations_; }

  void new_path() override { note("new_path"); backend_.new_path(); }
  void move_to(double x, double y) override { note("move_to", {x, y}); backend_.move_to(x, y); }
  void line_to(double x, double y) override { note("line_to", {x, y}); backend_.line_to(x, y); }
  void close_path() override { note("close_path"); backend_.close_path(); }
  void circle(double x, double y, double r) override { note("circle", {x, y, r}); backend_.circle(x, y, r); }
  void rectangle(double x, double y, double w, double h) override {
    note("rectangle", {x, y, w, h}); backend_.rectangle(x, y, w, h);
  }
  void fill() override { note("fill"); backend_.fill(); }
  void fill_preserve() override { note("fill_preserve"); backend_.fill_preserve(); }
  void stroke() override { note("stroke"); backend_.stroke(); }
  void clip() override { note("clip"); backend_.clip(); }
  void set_colour(const Rgb& c, double alpha) override {
    note("set_colour", {c.r, c.g, c.b, alpha}); backend_.set_colour(c, alpha);
  }
  void set_line_width(double w) override { note("set_line_width", {w}); backend_.set_line_width(w); }
  void set_dash(std::span<const double> lengths) override {
    note("set_dash", std::vector<double>(lengths.begin(), lengths.end())); backend_.set_dash(lengths);
  }
  void set_line_join(LineJoin join) override {
    note("set_line_join", {static_cast<double>(join)}); backend_.set_line_join(join);
  }
  void save() override { note("save"); backend_.save(); }
  void restore() override { note("restore"); backend_.restore(); }
  void translate(double dx, double dy) override { note("translate", {dx, dy}); backend_.translate(dx, dy); }
  void rotate(double angle) override { note("rotate", {angle}); backend_.rotate(angle); }
  void paint(const Rgb& c) override { note("paint", {c.r, c.g, c.b}); backend_.paint(c); }
  void text(double x, double y, std::string_view utf8, Font font, Align align) override {
    // The text itself goes into the operation's name, and bold and alignment become numbers. A
    // different string, weight or anchor therefore breaks the comparison just as a coordinate
    // would.
    note("text '" + std::string(utf8) + "'", {x, y, font.size, font.bold ? 1.0 : 0.0, static_cast<double>(align)});
    backend_.text(x, y, utf8, font, align);
  }
  void begin_group(std::string_view id, double x, double y) override {
    note("begin_group '" + std::string(id) + "'", {x, y}); backend_.begin_group(id, x, y);
  }
  void end_group() override { note("end_group"); backend_.end_group(); }

 private:
  // "%.17g" prints enough digits to round-trip a double. Two backends agree only when their
  // numbers are identical, not merely close.
  void note(const std::string& name, const std::vector<double>& numbers = {}) {
    std::string line = name;
    for (double v : numbers) {
      char text[32];
      std::snprintf(text, sizeof text, " %.17g", v);
      line += text;
    }
    operations_.push_back(line);
  }

  Canvas& backend_;
  std::vector<std::string> operations_;
};

struct Page {
  const char* name;
  Result record;
};

// There are five fixture records, one per page, each named for what it adds. The name tags every
// failure message.
std::vector<Page> pages() {
  return {{"single tensor", testing::fixture_record()},
          {"bootstrap cones", testing::fixture_with_bootstrap()},
          {"two tensors and every block", testing::fixture_with_everything()},
          {"501 planes", testing::fixture_with_many_planes()},
          {"likelihood", testing::fixture_with_likelihood()}};
}

// The one drawing code: fed the same record, the page asks the cairo backend and the SVG
// backend for the same operations in the same order, so nothing of the layout depends on
// the backend (text widths least of all).
TEST(Canvas, BothBackendsHearTheSameOperations) {
  for (const Page& page : pages()) {
    SvgCanvas svg(kPageWidth, kPageHeight, page.record.title);
    RecordingCanvas svg_recording(svg);
    draw_figure_page(svg_recording, page.record, command_line_words());
    EXPECT_NE(svg.finish().find("</svg>"), std::string::npos) << page.name;

    // The cairo drawing goes to an in-memory ARGB32 image. Only the context's status and the
    // recorded calls are checked, never pixels.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 842, 595);
    cairo_t* cr = cairo_create(surface);
    CairoCanvas cairo_canvas(cr);
    RecordingCanvas cairo_recording(cairo_canvas);
    draw_figure_page(cairo_recording, page.record, command_line_words());
    // A cairo context that enters an error state stays in it, so a single check after drawing
    // catches any failing call.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << page.name;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    const auto& a = svg_recording.operations();
    const auto& b = cairo_recording.operations();
    // This makes sure the page drew something of substance. An empty or truncated drawing cannot
    // pass by matching an equally short one.
    EXPECT_GT(a.size(), page.record.planes.size() * 3) << page.name;
    ASSERT_EQ(a.size(), b.size()) << page.name;
    // ASSERT stops at the first difference, which reports where the two calls diverge rather than
    // every later shift.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << page.name << ": operation " << i;
  }
}

// The table of widths is DejaVu Sans's: cairo, measuring the font itself without hinting,
// finds the same advance for Latin, Greek, symbols and bold text. Text that is not UTF-8
// counts each bad byte as U+FFFD, which cairo draws in its place.
TEST(Canvas, TextWidthsAreThoseOfTheFont) {
  struct Case {
    const char* text;
    bool bold;
  };
  const Case cases[] = {
      {"Stereonet: lower hemisphere, equal area", true},
      {"resolved shear stress \xcf\x84 (compression negative) 0.141", false},
      {"\xcf\x83_1 \xe2\x88\x92 \xcf\x83_3 71.2 MPa \xc2\xb7 95% \xe2\x80\xa6 2\xc2\xb0/4\xc2\xb0", false},
      {"CALCAIRE \xc3\x89TIR\xc3\x89 \xe2\x80\x94 \xc5\x92UVRE, \xd0\x9e\xd0\x9e\xd0\x9b\xd0\x98\xd0\xa2", true},
      {"\xef\xbf\xbd\xef\xbf\xbd", false},
  };
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinting off, cairo's advances are not rounded to device pixels, so they can be compared
  // with the table to 0.01.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  for (const Case& c : cases) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           c.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // At size 100, the 0.01 tolerance is one ten-thousandth of the font size.
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, c.text, &e);
    EXPECT_NEAR(text_advance(c.text, Font{100, c.bold}), e.x_advance, 0.01) << c.text;
  }
  // The two bytes here are not UTF-8, so they must measure exactly like two replacement
  // characters.
  EXPECT_DOUBLE_EQ(text_advance("\xff\xfe", Font{100}), text_advance("\xef\xbf\xbd\xef\xbf\xbd", Font{100}));
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The SVG text of small drawings, where a writer of SVG goes wrong: numbers, text that is
// markup or not UTF-8, runs of spaces, the graphics state across save and restore, a clip.
TEST(Canvas, SvgTextOfOperations) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    // The body is compared whole, from just after the title line up to the closing tag.
    std::string body;  // between the <title> line and </svg>
  };
  const Rgb red{1, 0, 0};
  const double dash[] = {4, 2.5};
  const Case cases[] = {
      {"two decimals, no trailing zeros, no minus zero",
       [](Canvas& c) {
         // Coordinates are written with at most two decimals, so 1.005 appears as 1 and -0.001
         // appears as 0 rather than -0. The stroke width defaults to 2.
         c.move_to(1.005, -0.001);
         c.line_to(2.5, 100);
         c.stroke();
       },
       "<path d=\"M1 0 L2.5 100\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>\n"},
      {"a line from no point moves; an empty path draws nothing",
       [](Canvas& c) {
         // This first fill has no path and writes nothing. The following line_to, having no
         // current point, starts the path at (1, 2) as a move.
         c.fill();
         c.line_to(1, 2);
         c.line_to(3, 4);
         c.close_path();
         c.fill();
       },
       "<path d=\"M1 2 L3 4 Z\" fill=\"#000000\"/>\n"},
      {"circle in two half turns, fill kept for the stroke",
       [&](Canvas& c) {
         // The circle is written as two half-turn arcs from (x + r, y) through (x - r, y).
         // fill_preserve keeps the path, so the stroke repeats the same d. The fill's alpha of 0.5
         // becomes fill-opacity.
         c.circle(10, 20, 5);
         c.set_colour(red, 0.5);
         c.fill_preserve();
         c.set_colour({0, 0, 1});
         c.set_line_width(1.1);
         // The dash lengths are joined with a comma. The round join and the blue colour appear
         // only on the stroke element.
         c.set_dash(dash);
         c.set_line_join(LineJoin::kRound);
         c.stroke();
       },
       "<path d=\"M15 20 A5 5 0 1 1 5 20 A5 5 0 1 1 15 20 Z\" fill=\"#ff0000\" fill-opacity=\"0.5\"/>\n"
       "<path d=\"M15 20 A5 5 0 1 1 5 20 A5 5 0 1 1 15 20 Z\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"1.1\""
       " stroke-dasharray=\"4,2.5\" stroke-linejoin=\"round\"/>\n"},
      {"markup, control characters and bad bytes in text; spaces kept where they would collapse",
       [](Canvas& c) { c.text(1, 2, " a  <b>&\"c\"\x01\xff ", Font{8, true}, Align::kRight); },
       "<text x=\"1\" y=\"2\" font-size=\"8\" font-weight=\"bold\" text-anchor=\"end\" fill=\"#000000\">"
       "\xc2\xa0" "a\xc2\xa0\xc2\xa0&lt;b&gt;&amp;&quot;c&quot;\xef\xbf\xbd\xef\xbf\xbd\xc2\xa0</text>\n"},
      {"the state saved and restored; transformations and clips closed with their state",
       [&](Canvas& c) {
         // Each of clip, translate and rotate opens a g element, and restore closes all three in
         // nesting order. The rotation in radians is written as -90 degrees. After restore, the
         // colour is black again, as the fill of "x" shows. Align::kLeft writes no text-anchor.
         c.save();
         c.set_colour(red);
         c.rectangle(0, 0, 10, 10);
         c.clip();
         c.translate(5, 6);
         c.rotate(-std::numbers::pi / 2);
         c.text(0, 0, "y", Font{9}, Align::kCentre);
         c.restore();
         c.text(0, 0, "x", Font{9}, Align::kLeft);
       },
       "<clipPath id=\"clip1\"><path d=\"M0 0 L10 0 L10 10 L0 10 Z\"/></clipPath>\n"
       "<g clip-path=\"url(#clip1)\">\n<g transform=\"translate(5 6)\">\n<g transform=\"rotate(-90)\">\n"
       "<text x=\"0\" y=\"0\" font-size=\"9\" text-anchor=\"middle\" fill=\"#ff0000\">y</text>\n</g>\n</g>\n</g>\n"
       "<text x=\"0\" y=\"0\" font-size=\"9\" fill=\"#000000\">x</text>\n"},
      {"a named group at its origin; an unnamed one; groups left open are closed",
       [](Canvas& c) {
         // 12.346 is rounded to 12.35. An empty id writes a g without an id. finish closes the
         // group left open.
         c.begin_group("sigma-1", 12.346, 6);
         c.move_to(0, -1);
         c.line_to(1, 1);
         c.fill();
         c.end_group();
         c.begin_group("", 1, 2);
       },
       "<g id=\"sigma-1\" transform=\"translate(12.35 6)\">\n<path d=\"M0 -1 L1 1\" fill=\"#000000\"/>\n</g>\n"
       "<g transform=\"translate(1 2)\">\n</g>\n"},
  };
  // Each case gets a fresh 100 x 50 canvas titled "t", so no state carries over between cases.
  for (const Case& c : cases) {
    SvgCanvas canvas(100, 50, "t");
    c.draw(canvas);
    const std::string svg = canvas.finish();
    const std::string head = "<title>t</title>\n";
    const std::size_t start = svg.find(head);
    ASSERT_NE(start, std::string::npos) << c.name;
    EXPECT_EQ(svg.substr(start + head.size()), c.body + "</svg>\n") << c.name;
  }
}

// What would spoil the document is refused: a number that is not finite (a NaN would be
// written into the page), a restore without its save, and a transformation in the middle
// of a path (cairo keeps the path where it was drawn; the SVG text would move it).
TEST(Canvas, SvgRefusesWhatItCannotWrite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    bool logic_error;
  };
  // A non-finite number must raise std::runtime_error. A call out of order must raise
  // std::logic_error: a restore with no save, or a transformation or group begun after move_to.
  // Each lambda uses the comma operator to make both calls.
  const Case cases[] = {
      {"NaN coordinate", [&](Canvas& c) { c.move_to(nan, 1); }, false},
      {"infinite radius", [&](Canvas& c) { c.circle(1, 1, inf); }, false},
      {"NaN text place", [&](Canvas& c) { c.text(1, nan, "a", Font{}, Align::kLeft); }, false},
      {"restore without save", [](Canvas& c) { c.restore(); }, true},
      {"translate within a path", [](Canvas& c) { c.move_to(1, 1), c.translate(1, 1); }, true},
      {"group within a path", [](Canvas& c) { c.move_to(1, 1), c.begin_group("a", 1, 1); }, true},
  };
  for (const Case& c : cases) {
    SvgCanvas canvas(100, 50, "t");
    if (c.logic_error) {
      EXPECT_THROW(c.draw(canvas), std::logic_error) << c.name;
    } else {
      EXPECT_THROW(c.draw(canvas), std::runtime_error) << c.name;
    }
  }
}

}  // namespace
}  // namespace tavrin::outputs
