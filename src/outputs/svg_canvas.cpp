/*
 * Records drawing calls as SVG text. The constructor writes the head with the page size and title.
 * Path calls append commands to a path string, and fill or stroke turn that string into a <path>
 * element in the body, styled by the top drawing state. save pushes a copy of that state.
 * Translate, rotate, clip and begin_group each open a <g> that the current state counts, and
 * restore closes those groups before popping. finish closes whatever is still open and joins head
 * and body.
 */
#include "outputs/svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "outputs/utf8_text.h"

namespace tavrin::outputs {
namespace {

// This is 180 / pi. rotate receives radians, while SVG's rotate() takes degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Two decimals, trailing zeros dropped, never "-0".
std::string number(double v) {
  if (!std::isfinite(v)) throw std::runtime_error("a coordinate is not a finite number");
  char text[48];
  // %.2f always writes a decimal point, so trimming zeros stops at or before it. That is why 100
  // stays "100". 3.10 becomes "3.1", 5.00 becomes "5", and -0.004 goes from "-0.00" to "-0" and
  // then to "0".
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string point(double x, double y) { return number(x) + " " + number(y); }

std::string colour_text(const Rgb& c) {
  // Each channel is clamped to [0, 1] and scaled: 0.5 gives 127.5, which rounds to 128 and is
  // written "80". Eight bytes hold "#rrggbb" and the terminator.
  const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
  return text;
}

// Character data or an attribute value: valid UTF-8, the markup characters escaped, and the
// control characters XML 1.0 forbids replaced by U+FFFD.
std::string escaped(std::string_view text) {
  std::string out;
  // After valid_utf8, the bytes of a multi-byte character are all at least 0x80, so they pass
  // through unchanged.
  for (const char c : valid_utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Tab, line feed and carriage return are the only control characters XML 1.0 allows.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out += "\xef\xbf\xbd";
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Renderers collapse runs of spaces and drop them at either end of a text, whatever the
// document asks; the labels align with such runs, so those spaces become no-break spaces,
// as wide as a space in the figure's font.
std::string spaces_kept(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A space is kept when it sits at either end of the text or next to another space. In "a  b"
    // both spaces become no-break spaces, while the single space in "a b" stays an ordinary one.
    const bool kept = text[i] == ' ' && (i == 0 || i + 1 == text.size() || text[i - 1] == ' ' || text[i + 1] == ' ');
    if (kept) {
      out += "\xc2\xa0";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

SvgCanvas::SvgCanvas(double width, double height, std::string_view title) : width_(width), height_(height) {
  // The base state is never popped; restore refuses to remove it, and finish closes its groups
  // directly.
  states_.emplace_back();
  // Miter limit 10 as cairo's; no kerning, as cairo draws the text.
  head_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + number(width) + "pt\" height=\"" +
          number(height) + "pt\" viewBox=\"0 0 " + point(width, height) +
          "\" font-family=\"DejaVu Sans, Bitstream Vera Sans, Verdana, sans-serif\""
          " stroke-miterlimit=\"10\" style=\"font-kerning:none\">\n"
          "<title>" + escaped(title) + "</title>\n";
}

void SvgCanvas::new_path() {
  path_.clear();
  has_current_point_ = false;
}

void SvgCanvas::move_to(double x, double y) {
  path_ += "M" + point(x, y) + " ";
  has_current_point_ = true;
}

void SvgCanvas::line_to(double x, double y) {
  // As in cairo, a line from no current point only moves there.
  path_ += (has_current_point_ ? "L" : "M") + point(x, y) + " ";
  has_current_point_ = true;
}

void SvgCanvas::close_path() {
  // Closing an empty path adds nothing, so a later paint or clip still sees it as empty.
  if (!path_.empty()) path_ += "Z ";
}

void SvgCanvas::circle(double x, double y, double radius) {
  // Two half turns, clockwise on the page as cairo's arc from angle 0 to 2 pi.
  const std::string r = number(radius) + " " + number(radius);
  // SVG cannot draw a full circle with one arc whose ends coincide, so the circle is drawn as two
  // arcs through the opposite point.
  path_ += "M" + point(x + radius, y) + " A" + r + " 0 1 1 " + point(x - radius, y) + " A" + r + " 0 1 1 " +
           point(x + radius, y) + " Z ";
  has_current_point_ = true;
}

void SvgCanvas::rectangle(double x, double y, double width, double height) {
  path_ += "M" + point(x, y) + " L" + point(x + width, y) + " L" + point(x + width, y + height) + " L" +
           point(x, y + height) + " Z ";
  has_current_point_ = true;
}

void SvgCanvas::paint_path(bool fill) {
  if (path_.empty()) return;
  const State& s = states_.back();
  std::string d = path_;
  // Every command ends with a space, and this drops the last one from the attribute.
  d.pop_back();
  body_ += "<path d=\"" + d + "\"";
  if (fill) {
    body_ += " fill=\"" + colour_text(s.colour) + "\"";
    // Opacity is written only below 1, so opaque marks carry no opacity attribute.
    if (s.alpha < 1) body_ += " fill-opacity=\"" + number(s.alpha) + "\"";
  } else {
    body_ += " fill=\"none\" stroke=\"" + colour_text(s.colour) + "\" stroke-width=\"" + number(s.line_width) + "\"";
    if (s.alpha < 1) body_ += " stroke-opacity=\"" + number(s.alpha) + "\"";
    if (!s.dash.empty()) {
      body_ += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < s.dash.size(); ++i) body_ += (i ? "," : "") + number(s.dash[i]);
      body_ += "\"";
    }
    if (s.join == LineJoin::kRound) body_ += " stroke-linejoin=\"round\"";
  }
  body_ += "/>\n";
}

void SvgCanvas::fill() {
  paint_path(true);
  new_path();
}

// The path is kept, so the same shape can be stroked next.
void SvgCanvas::fill_preserve() { paint_path(true); }

void SvgCanvas::stroke() {
  paint_path(false);
  new_path();
}

void SvgCanvas::clip() {
  // An empty path clips everything away, as in cairo.
  const std::string id = "clip" + std::to_string(++clips_);
  std::string d = path_.empty() ? "M0 0 Z" : path_.substr(0, path_.size() - 1);
  body_ += "<clipPath id=\"" + id + "\"><path d=\"" + d + "\"/></clipPath>\n";
  // The clip's group is counted in the current state, so the restore that matches the last save
  // lifts the clip.
  open_group("clip-path=\"url(#" + id + ")\"");
  new_path();
}

void SvgCanvas::set_colour(const Rgb& colour, double alpha) {
  states_.back().colour = colour;
  states_.back().alpha = std::clamp(alpha, 0.0, 1.0);
}

void SvgCanvas::set_line_width(double width) { states_.back().line_width = width; }

void SvgCanvas::set_dash(std::span<const double> lengths) {
  states_.back().dash.assign(lengths.begin(), lengths.end());
}

void SvgCanvas::set_line_join(LineJoin join) { states_.back().join = join; }

void SvgCanvas::open_group(const std::string& attributes) {
  body_ += "<g " + attributes + ">\n";
  ++states_.back().open_groups;
}

void SvgCanvas::save() {
  State inner = states_.back();
  // The copy starts with no open groups, so restore closes only the groups opened after this save.
  inner.open_groups = 0;
  states_.push_back(inner);
}

void SvgCanvas::restore() {
  if (states_.size() == 1) throw std::logic_error("the figure restored a state it had not saved");
  // The groups are closed before the state is popped, leaving the enclosing state's groups open.
  for (int i = 0; i < states_.back().open_groups; ++i) body_ += "</g>\n";
  states_.pop_back();
}

void SvgCanvas::refuse_pending_path(const char* operation) const {
  if (!path_.empty()) throw std::logic_error(std::string("the figure ") + operation + " while building a path");
}

void SvgCanvas::translate(double dx, double dy) {
  refuse_pending_path("moved the origin");
  open_group("transform=\"translate(" + point(dx, dy) + ")\"");
}

void SvgCanvas::rotate(double angle) {
  refuse_pending_path("turned the axes");
  open_group("transform=\"rotate(" + number(angle * kDegreesPerRadian) + ")\"");
}

// The rectangle is written inside whatever groups are open, so it covers 0,0 to width,height in
// the coordinates then in force. It does not touch the current path.
void SvgCanvas::paint(const Rgb& colour) {
  body_ += "<rect x=\"0\" y=\"0\" width=\"" + number(width_) + "\" height=\"" + number(height_) + "\" fill=\"" +
           colour_text(colour) + "\"/>\n";
}

void SvgCanvas::text(double x, double y, std::string_view utf8, Font font, Align align) {
  // The current path is dropped even when the text is empty.
  new_path();
  if (utf8.empty()) return;
  const State& s = states_.back();
  body_ += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(font.size) + "\"";
  if (font.bold) body_ += " font-weight=\"bold\"";
  if (align == Align::kCentre) body_ += " text-anchor=\"middle\"";
  if (align == Align::kRight) body_ += " text-anchor=\"end\"";
  body_ += " fill=\"" + colour_text(s.colour) + "\"";
  if (s.alpha < 1) body_ += " fill-opacity=\"" + number(s.alpha) + "\"";
  // Escaping runs first, so the no-break spaces are added to text that is already valid and
  // escaped.
  body_ += ">" + spaces_kept(escaped(utf8)) + "</text>\n";
}

void SvgCanvas::begin_group(std::string_view id, double x, double y) {
  refuse_pending_path("began a group");
  // The state is saved before the group opens, so end_group's restore closes this group along with
  // any opened inside it.
  save();
  std::string attributes;
  if (!id.empty()) attributes = "id=\"" + escaped(id) + "\" ";
  open_group(attributes + "transform=\"translate(" + point(x, y) + ")\"");
}

void SvgCanvas::end_group() { restore(); }

std::string SvgCanvas::finish() {
  while (states_.size() > 1) restore();
  for (int i = 0; i < states_.back().open_groups; ++i) body_ += "</g>\n";
  states_.back().open_groups = 0;
  return head_ + body_ + "</svg>\n";
}

}  // namespace tavrin::outputs
