// The SVG backend of the figure's canvas: it writes the page as SVG 1.1 text and needs no
// library, so that it builds wherever the computation does (a browser's WebAssembly too).
//
// The graphics state maps onto nested groups: a translation, a rotation, a clip and a named
// group each open a <g> that the matching restore (or end_group) closes, so the document
// keeps the page's own coordinates and a mark's group carries its centre as
// translate(x y). A path is written when it is filled or stroked, in the coordinates then
// in force; changing the transformation while a path is being built is refused
// (std::logic_error), since cairo would keep the path where it was drawn.
//
// Numbers are written with snprintf to 2 decimals (a hundredth of a point), trailing zeros
// dropped, so the text is the same with every C library; a number that is not finite stops
// the page (std::runtime_error) rather than writing "nan" into it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outputs/canvas.h"

namespace tavrin::outputs {

class SvgCanvas final : public Canvas {
 public:
  // A page of width x height points; the title becomes the document's <title>.
  SvgCanvas(double width, double height, std::string_view title);

  void new_path() override;
  void move_to(double x, double y) override;
  void line_to(double x, double y) override;
  void close_path() override;
  void circle(double x, double y, double radius) override;
  void rectangle(double x, double y, double width, double height) override;
  void fill() override;
  void fill_preserve() override;
  void stroke() override;
  void clip() override;
  void set_colour(const Rgb& colour, double alpha = 1) override;
  void set_line_width(double width) override;
  void set_dash(std::span<const double> lengths) override;
  void set_line_join(LineJoin join) override;
  void save() override;
  void restore() override;
  void translate(double dx, double dy) override;
  void rotate(double angle) override;
  void paint(const Rgb& colour) override;
  void text(double x, double y, std::string_view utf8, Font font, Align align) override;
  void begin_group(std::string_view id, double x, double y) override;
  void end_group() override;

  // The whole document; the canvas is spent.
  std::string finish();

 private:
  struct State {
    Rgb colour;
    double alpha = 1;
    double line_width = 2;
    std::vector<double> dash;
    LineJoin join = LineJoin::kMiter;
    int open_groups = 0;  // the <g> elements this state opened
  };

  void paint_path(bool fill);
  void open_group(const std::string& attributes);
  void refuse_pending_path(const char* operation) const;

  double width_, height_;
  std::string head_;
  std::string body_;
  std::string path_;  // the current path's d attribute
  bool has_current_point_ = false;
  int clips_ = 0;
  std::vector<State> states_;
};

}  // namespace tavrin::outputs
