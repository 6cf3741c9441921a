// The parts of the figure page, each drawn into its own region of the page (see
// figure_style.h for the stereonet's place; the other regions are fixed in their files).
#pragma once

#include "outputs/canvas.h"
#include "outputs/figure_style.h"
#include "tavrin/control_words.h"
#include "tavrin/result.h"

namespace tavrin::outputs::panels {

void draw_header(Canvas& canvas, const Result& record, const ControlWords& words);
void draw_stereonet(Canvas& canvas, const Result& record);
void draw_mohr_diagrams(Canvas& canvas, const Result& record);
void draw_rank_diagram(Canvas& canvas, const Result& record);
// With the gauges: the dynamic analysis's axes on the stereonet, with their legend rows
// below the principal stresses, and the small net of the twinned planes' C and T axes.
void draw_gauges(Canvas& canvas, const Result& record);

// How a plane is coloured everywhere on the page. With one tensor: explained or not. With
// two, a twinned plane explained only by the second tensor has the second tensor's colour,
// and an untwinned plane is explained when it lies below the threshold of both.
enum class PlaneState { kExplained, kSecondOnly, kUnexplained };
PlaneState plane_state(const Result& record, const PlaneRow& plane);
Rgb plane_colour(PlaneState state);

}  // namespace tavrin::outputs::panels
