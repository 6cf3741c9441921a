// The whole figure page drawn on a canvas: the one drawing code behind every format of the
// figure (PDF and PNG through cairo, SVG through svg_canvas.h).
#pragma once

#include "outputs/canvas.h"
#include "tavrin/control_words.h"
#include "tavrin/result.h"

namespace tavrin::outputs {

// A white page of kPageWidth x kPageHeight points with the header, the stereonet, the Mohr
// diagrams and the rank diagram.
// words: how the header names the control that made the scan's ipct the result.
void draw_figure_page(Canvas& canvas, const Result& record, const ControlWords& words);

}  // namespace tavrin::outputs
