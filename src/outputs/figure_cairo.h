// The figure page as PDF or PNG, drawn by cairo, which the program loads by name when it
// first draws (cairo_library.h). A build made without cairo's headers (make demo's, which
// installs only what the program needs) has the same two functions in
// figure_without_cairo.cpp, which refuse PDF and PNG; the SVG page needs neither.
#pragma once

#include <optional>
#include <string>

#include "outputs/figure.h"

namespace tavrin::outputs {

// Nothing when cairo can draw, else a clause saying why not (the library cannot be
// loaded, or the build has no cairo).
std::optional<std::string> cairo_problem();

// The PDF or PNG page's bytes. Throws std::runtime_error naming cairo's status if cairo
// fails, or saying that this build draws SVG only.
std::string render_cairo_page(const Result& record, FigureFormat format, const ControlWords& words);

}  // namespace tavrin::outputs
