// The figure page as an SVG document, written without any drawing library (svg_canvas.h):
// the format of `--plot x.svg`, of the library's figure_svg and of the browser's page. The
// principal axes of the result are the groups "sigma-1", "sigma-2" and "sigma-3" (those of
// a second tensor "second-sigma-1" ...), each translated to the axis's place on the page.
#pragma once

#include <string>

#include "tavrin/control_words.h"
#include "tavrin/result.h"

namespace tavrin::outputs {

// Throws std::runtime_error when a number to draw is not finite.
// words: how the header names the control that made the scan's ipct the result.
std::string figure_svg(const Result& record, const ControlWords& words);

}  // namespace tavrin::outputs
