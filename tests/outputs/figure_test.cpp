#include "outputs/figure.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_record.h"
#include "outputs/figure_drawing.h"
#include "outputs/figure_style.h"
#include "outputs/value_text.h"
#include "scratch_folder.h"

namespace tavrin::outputs {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

struct PagePoint {
  double x, y;
};

// Where the net puts a line, worked out here from the definition of the lower-hemisphere
// equal-area projection: a line of plunge p lies sqrt(2) sin((90 - p) / 2) radii from the
// centre, toward its azimuth, north up the page.
PagePoint expected_place(const Direction& d) {
  const double r = kNetRadius * std::sqrt(2.0) * std::sin((90 - d.plunge) / 2 * kDegree);
  return {kNetCentreX + r * std::sin(d.azimuth * kDegree), kNetCentreY - r * std::cos(d.azimuth * kDegree)};
}

// A principal axis's mark on the SVG page: the group of that id, its translation, and the
// fill colour and distinct vertices of the first path in it (the star, relative to the group).
struct SvgMark {
  int count = 0;  // of groups with the id
  PagePoint at{};
  std::string fill;
  std::vector<PagePoint> vertices;
};

SvgMark svg_mark(const std::string& svg, const std::string& id) {
  SvgMark mark;
  const std::regex group_re("<g id=\"" + id +
                            R"re(" transform="translate\(([-0-9.]+) ([-0-9.]+)\)">\n<path d="([^"]*)" fill="(#[0-9a-f]{6})")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), group_re); it != std::sregex_iterator(); ++it) {
    if (++mark.count > 1) continue;
    mark.at = {std::stod((*it)[1]), std::stod((*it)[2])};
    mark.fill = (*it)[4];
    std::istringstream d((*it)[3].str());
    char command;
    PagePoint p;
    while (d >> command && command != 'Z' && d >> p.x >> p.y) {
      bool seen = false;
      for (const PagePoint& q : mark.vertices) seen = seen || (std::abs(q.x - p.x) < 1e-3 && std::abs(q.y - p.y) < 1e-3);
      if (!seen) mark.vertices.push_back(p);
    }
  }
  return mark;
}

std::string hex(const Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return text;
}

bool same_colour(const Rgb& a, const Rgb& b, double tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

PagePoint centroid(const std::vector<PagePoint>& points) {
  PagePoint c{0, 0};
  for (const PagePoint& p : points) {
    c.x += p.x / points.size();
    c.y += p.y / points.size();
  }
  return c;
}

// The records whose pages the tests look at: the plain one, and one with every block, where
// clouds, cones and a second tensor are drawn around the axes.
struct Page {
  const char* name;
  Result record;
};

std::vector<Page> pages() {
  Result odd_title = testing::fixture_record();
  odd_title.title = "CALCAIRE \xe9TIR\xe9 \xff";  // Latin-1, not UTF-8
  Result markup_title = testing::fixture_record();
  markup_title.title = "<b>\"J17\" & 'J18'</b>\x01\x7f";
  return {{"plain", testing::fixture_record()},
          {"bootstrap cones", testing::fixture_with_bootstrap()},
          {"every block", testing::fixture_with_everything()},
          {"501 planes", testing::fixture_with_many_planes()},
          {"title not in UTF-8", odd_title},
          {"title of markup and control characters", markup_title}};
}

const Direction& axis(const Solution& s, int k) { return k == 0 ? s.sigma1 : k == 1 ? s.sigma2 : s.sigma3; }

// Each principal axis is the group "sigma-1" ... translated to where the projection puts
// the axis, holding a star of 5, 4 or 3 branches centred on the group's origin, in the
// axis's colour; a second tensor's axes are the groups "second-sigma-1" ...
TEST(Figure, SvgAxisMarksAtTheirProjectedPlaces) {
  for (const Page& page : pages()) {
    const std::string svg = render_figure(page.record, FigureFormat::kSvg, command_line_words());
    for (int k = 0; k < 3; ++k) {
      const std::string id = "sigma-" + std::to_string(k + 1);
      const PagePoint want = expected_place(axis(page.record.optimized, k));
      const SvgMark mark = svg_mark(svg, id);
      ASSERT_EQ(mark.count, 1) << page.name << ": " << id;
      // Two decimals in the page's text.
      EXPECT_NEAR(mark.at.x, want.x, 0.006) << page.name << ": " << id;
      EXPECT_NEAR(mark.at.y, want.y, 0.006) << page.name << ": " << id;
      EXPECT_EQ(mark.fill, hex(kSigmaColours[k])) << page.name << ": " << id;
      EXPECT_EQ(mark.vertices.size(), static_cast<std::size_t>(2 * (5 - k))) << page.name << ": " << id;
      const PagePoint centre = centroid(mark.vertices);
      EXPECT_LT(std::hypot(centre.x, centre.y), 0.05) << page.name << ": " << id;

      const SvgMark second = svg_mark(svg, "second-" + id);
      if (!page.record.second_tensor) {
        EXPECT_EQ(second.count, 0) << page.name;
        continue;
      }
      ASSERT_EQ(second.count, 1) << page.name << ": second " << id;
      const PagePoint second_want = expected_place(axis(*page.record.second_tensor, k));
      EXPECT_NEAR(second.at.x, second_want.x, 0.006) << page.name << ": second " << id;
      EXPECT_NEAR(second.at.y, second_want.y, 0.006) << page.name << ": second " << id;
      EXPECT_EQ(second.fill, hex(kSecondTensorColour)) << page.name << ": second " << id;
    }
  }
}

// The Mohr diagrams' points (circles of radius 2.4, or 1.9 when open) and their tau_c
// labels ("τ", then a subscript c, then the value, at 8 points), read from the SVG page.
struct MohrLabel {
  double left, baseline, width;
};

int points_under(const std::string& svg, const MohrLabel& label) {
  const std::regex circle_re(R"re(<path d="M([-0-9.]+) ([-0-9.]+) A(2\.4|1\.9) )re");
  int n = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle_re); it != std::sregex_iterator(); ++it) {
    const double r = std::stod((*it)[3]);
    const double x = std::stod((*it)[1]) - r, y = std::stod((*it)[2]);
    n += x >= label.left - r && x <= label.left + label.width + r && y >= label.baseline - 7.5 - r &&
         y <= label.baseline + 1.5 + r;
  }
  return n;
}

std::vector<MohrLabel> mohr_labels(const std::string& svg, const Solution& first, const Solution* second) {
  const std::regex tau_re(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)" font-size="8" fill="[^"]*">\xcf\x84</text>)re");
  std::vector<MohrLabel> labels;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tau_re); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    if (x < 440 || y > 390) continue;  // the rank diagram's label
    const Solution& s = labels.empty() ? first : *second;
    labels.push_back({x, y, drawing::label_width("\xcf\x84_c " + fixed_text(s.threshold, 3), drawing::Font{8})});
  }
  return labels;
}

// The tau_c label of a Mohr diagram sits beside its line where it hides no point when the
// line has such a place, and where points crowd the whole line it hides fewer than at the
// line's right end, where it used to stand.
TEST(Figure, MohrThresholdLabelKeepsClearOfThePoints) {
  struct Case {
    const char* name;
    Result record;
    int diagram;
    bool clear_place_exists;
  };
  const Case cases[] = {
      {"plain", testing::fixture_record(), 0, true},
      {"likelihood", testing::fixture_with_likelihood(), 0, true},
      {"two tensors: the first", testing::fixture_with_everything(), 0, false},
      {"two tensors: the second", testing::fixture_with_everything(), 1, true},
      {"501 planes", testing::fixture_with_many_planes(), 0, false},
  };
  for (const Case& c : cases) {
    const std::string svg = render_figure(c.record, FigureFormat::kSvg, command_line_words());
    const Solution* second = c.record.second_tensor ? &*c.record.second_tensor : nullptr;
    const auto labels = mohr_labels(svg, c.record.optimized, second);
    ASSERT_EQ(labels.size(), second ? 2u : 1u) << c.name;
    const MohrLabel& label = labels[c.diagram];
    const int under = points_under(svg, label);
    if (c.clear_place_exists) {
      EXPECT_EQ(under, 0) << c.name << ": label at " << label.left << ", " << label.baseline;
      continue;
    }
    // The right end, above the line: the box's right edge 3 points inside the frame.
    const double frame_right = c.diagram == 0 ? (second ? 470 + 160 : 476 + 200) : 660 + 160;
    const Solution& s = c.diagram == 0 ? c.record.optimized : *second;
    const double side = second ? 160 : 200;
    const double line = kPanelTitleBaseline + 16 + side - (s.threshold + 0.6) / 1.2 * side;
    const MohrLabel old_place{frame_right - 3 - label.width, line - 3.5, label.width};
    EXPECT_LT(under, points_under(svg, old_place)) << c.name;
  }
}

// The legend gives the sizes of the cones of each tensor that has them; a cone without a
// size (no replicate succeeded) shows a dash, not the integer a NaN rounds to.
TEST(Figure, LegendGivesTheConesOfEachTensor) {
  Result no_size = testing::fixture_with_bootstrap();
  no_size.uncertainty->cones[1].half_angle_95 = std::nan("");
  struct Case {
    const char* name;
    Result record;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"no bootstrap", testing::fixture_record(), {}, {"cones 68%"}},
      {"one tensor", testing::fixture_with_bootstrap(), {">cones 68% (dashed), 95%:"}, {"tensor's cones"}},
      {"two tensors",
       testing::fixture_with_everything(),
       {">1st tensor's cones 68% (dashed), 95%:", ">2nd tensor's cones 68% (dashed), 95%:",
        "18\xc2\xb0/34\xc2\xb0"},
       {}},
      {"a cone without a size", no_size, {"\xc2\xb0/\xe2\x80\x94"}, {"-92233", "nan"}},
      {"the gauges", testing::fixture_with_gauges(), {"Twinned planes' C and T axes", "dyn. C", "dyn. T"}, {}},
      {"no gauges", testing::fixture_with_bootstrap(), {}, {"dyn. C", "C and T axes"}},
  };
  for (const Case& c : cases) {
    const std::string svg = render_figure(c.record, FigureFormat::kSvg, command_line_words());
    for (const std::string& text : c.present) EXPECT_NE(svg.find(text), std::string::npos) << c.name << ": " << text;
    for (const std::string& text : c.absent) EXPECT_EQ(svg.find(text), std::string::npos) << c.name << ": " << text;
  }
}

// The header names the control that made the scan's ipct the result in the reader's
// words: the command line's option, or the page's field.
TEST(Figure, HeaderNamesTheScansChoiceInTheReadersWords) {
  const Result r = testing::fixture_with_everything();
  const ControlWords page{"Bootstrap N", "Method: likelihood", "ipct scan: Use its choice", "the ipct field gives"};
  const std::string command_svg = render_figure(r, FigureFormat::kSvg, command_line_words());
  const std::string page_svg = render_figure(r, FigureFormat::kSvg, page);
  EXPECT_NE(command_svg.find("at ipct 90 (--ipct auto)"), std::string::npos);
  EXPECT_NE(page_svg.find("at ipct 90 (ipct scan: Use its choice)"), std::string::npos);
  EXPECT_EQ(page_svg.find("--ipct"), std::string::npos);
}

// The same places on the PNG page hold the axes' colours, drawn over every pole and cone.
TEST(Figure, PngAxisColoursAtTheirProjectedPixels) {
  for (const Page& page : pages()) {
    std::string png = render_figure(page.record, FigureFormat::kPng, command_line_words());
    std::size_t offset = 0;
    auto reader = [](void* closure, unsigned char* data, unsigned int length) {
      auto* state = static_cast<std::pair<std::string*, std::size_t*>*>(closure);
      if (*state->second + length > state->first->size()) return CAIRO_STATUS_READ_ERROR;
      std::copy_n(state->first->data() + *state->second, length, data);
      *state->second += length;
      return CAIRO_STATUS_SUCCESS;
    };
    std::pair<std::string*, std::size_t*> state{&png, &offset};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(reader, &state);
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << page.name;
    EXPECT_EQ(cairo_image_surface_get_width(image), static_cast<int>(kPageWidth * kPngPixelsPerPoint));
    EXPECT_EQ(cairo_image_surface_get_height(image), static_cast<int>(kPageHeight * kPngPixelsPerPoint));
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int k = 0; k < 3; ++k) {
      const PagePoint want = expected_place(axis(page.record.optimized, k));
      const int x = static_cast<int>(std::floor(want.x * kPngPixelsPerPoint));
      const int y = static_cast<int>(std::floor(want.y * kPngPixelsPerPoint));
      const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x);
      const Rgb got{((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0, (pixel & 0xff) / 255.0};
      EXPECT_TRUE(same_colour(got, kSigmaColours[k], 2.5 / 255))
          << page.name << ": sigma " << k + 1 << " at pixel " << x << ", " << y << " is " << got.r << " " << got.g
          << " " << got.b;
    }
    cairo_surface_destroy(image);
  }
}

TEST(Figure, PdfHasOnePage) {
  for (const Page& page : pages()) {
    const std::string pdf = render_figure(page.record, FigureFormat::kPdf, command_line_words());
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u) << page.name;
    int pages_found = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
      pages_found += pdf.compare(at, 12, "/Type /Pages") != 0;
    }
    EXPECT_EQ(pages_found, 1) << page.name;
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << page.name;
  }
}

TEST(Figure, FormatFromTheExtension) {
  struct Case {
    std::string path;
    std::variant<FigureFormat, std::string> expected;
  };
  const Case cases[] = {
      {"out/figure.pdf", FigureFormat::kPdf},
      {"figure.SVG", FigureFormat::kSvg},
      {"a.b/figure.Png", FigureFormat::kPng},
      {"figure.jpg", "The figure file 'figure.jpg' does not end in .pdf, .svg or .png"},
      {"figure", "The figure file 'figure' does not end in .pdf, .svg or .png"},
      {"out.pdf/figure", "The figure file 'out.pdf/figure' does not end in .pdf, .svg or .png"},
      {"figure.pdf.tmp", "The figure file 'figure.pdf.tmp' does not end in .pdf, .svg or .png"},
  };
  for (const Case& c : cases) EXPECT_EQ(figure_format_for(c.path), c.expected) << c.path;
}

class FigureFile : public testing::ScratchFolder {};

TEST_F(FigureFile, WrittenInTheFormatOfItsName) {
  const Result r = testing::fixture_record();
  EXPECT_EQ(write_figure(r, path("page.svg"), command_line_words()), std::nullopt);
  EXPECT_EQ(write_figure(r, path("page.png"), command_line_words()), std::nullopt);
  EXPECT_EQ(write_figure(r, path("page.jpg"), command_line_words()),
            "The figure file '" + path("page.jpg") + "' does not end in .pdf, .svg or .png");
  EXPECT_EQ(listing(), "page.png\npage.svg\n");
  EXPECT_NE(get("page.svg").find("<svg"), std::string::npos);
  EXPECT_EQ(get("page.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace tavrin::outputs
