// The PDF and PNG page in a build made without cairo's headers: refused, with what to
// install. Compiled instead of figure_cairo.cpp and the cairo backend (TAVRIN_WITH_CAIRO off).
#include <stdexcept>

#include "outputs/figure_cairo.h"

namespace tavrin::outputs {
namespace {

constexpr const char* kSvgOnly =
    "this build of the program draws SVG figures only; PDF and PNG need cairo's headers "
    "(libcairo2-dev) when it is built";

}  // namespace

std::optional<std::string> cairo_problem() { return kSvgOnly; }

std::string render_cairo_page(const Result&, FigureFormat, const ControlWords&) { throw std::runtime_error(kSvgOnly); }

}  // namespace tavrin::outputs
