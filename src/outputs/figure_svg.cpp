/*
 * Draws the shared figure page onto an SvgCanvas the size of the page, titled by the record, and
 * returns the finished SVG text.
 */
#include "outputs/figure_svg.h"

#include "outputs/figure_page.h"
#include "outputs/figure_style.h"
#include "outputs/svg_canvas.h"

namespace tavrin::outputs {

std::string figure_svg(const Result& record, const ControlWords& words) {
  SvgCanvas canvas(kPageWidth, kPageHeight, record.title);
  draw_figure_page(canvas, record, words);
  return canvas.finish();
}

}  // namespace tavrin::outputs
