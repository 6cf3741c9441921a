/*
 * Paints the page white, then draws the header, stereonet, Mohr diagrams, rank diagram and gauges
 * in that order, so a later panel covers an earlier one where they overlap. plane_state and
 * plane_colour give every panel one shared colouring of the planes.
 */
#include "outputs/figure_page.h"

#include "outputs/figure_panels.h"
#include "outputs/figure_style.h"

namespace tavrin::outputs {

void draw_figure_page(Canvas& canvas, const Result& record, const ControlWords& words) {
  canvas.paint({1, 1, 1});
  panels::draw_header(canvas, record, words);
  panels::draw_stereonet(canvas, record);
  panels::draw_mohr_diagrams(canvas, record);
  panels::draw_rank_diagram(canvas, record);
  panels::draw_gauges(canvas, record);
}

namespace panels {

// With two tensors, a twinned plane that the first tensor explains counts as explained whatever
// the second says. An untwinned plane counts as explained only when both tensors explain it.
PlaneState plane_state(const Result& record, const PlaneRow& p) {
  if (!record.second_tensor) return p.stress.explained ? PlaneState::kExplained : PlaneState::kUnexplained;
  const bool by_second = p.second && p.second->explained;
  if (p.twinned) {
    if (p.stress.explained) return PlaneState::kExplained;
    return by_second ? PlaneState::kSecondOnly : PlaneState::kUnexplained;
  }
  return p.stress.explained && by_second ? PlaneState::kExplained : PlaneState::kUnexplained;
}

Rgb plane_colour(PlaneState state) {
  // kExplained breaks out to the final return, and so would any value outside the three
  // enumerators.
  switch (state) {
    case PlaneState::kSecondOnly: return kSecondExplainedColour;
    case PlaneState::kUnexplained: return kUnexplainedColour;
    case PlaneState::kExplained: break;
  }
  return kExplainedColour;
}

}  // namespace panels

}  // namespace tavrin::outputs
