// The PDF and PNG page through cairo, loaded when it first draws.
#include "outputs/figure_cairo.h"

#include <memory>
#include <stdexcept>

#include "outputs/cairo_canvas.h"
#include "outputs/cairo_library.h"
#include "outputs/figure_page.h"
#include "outputs/utf8_text.h"

namespace tavrin::outputs {
namespace {

// The write callback for both the PDF stream and the PNG writer: closure is the std::string being
// filled, so each chunk cairo emits is appended in order, and the callback never reports a
// failure.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(cairo().status_to_string(status));
  }
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(CairoLibrary::surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(CairoLibrary::destroy)>;

void draw_page(cairo_t* cr, const Result& record, const ControlWords& words) {
  CairoCanvas canvas(cr);
  // Once the canvas has drawn everything, show_page emits the single page.
  draw_figure_page(canvas, record, words);
  cairo().show_page(cr);
}

}  // namespace

std::optional<std::string> cairo_problem() {
  try {
    (void)cairo();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return std::nullopt;
}

std::string render_cairo_page(const Result& record, FigureFormat format, const ControlWords& words) {
  std::string bytes;
  if (format == FigureFormat::kPng) {
    // The image is the page in points times kPngPixelsPerPoint, truncated to whole pixels.
    Surface surface(cairo().image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kPageWidth * kPngPixelsPerPoint),
                                               static_cast<int>(kPageHeight * kPngPixelsPerPoint)),
                    cairo().surface_destroy);
    {
      // The context lives only in this block, so it is released before the surface is written out.
      Context cr(cairo().create(surface.get()), cairo().destroy);
      // Scaling lets the page code draw in points while each point covers kPngPixelsPerPoint
      // pixels.
      cairo().scale(cr.get(), kPngPixelsPerPoint, kPngPixelsPerPoint);
      draw_page(cr.get(), record, words);
      // A drawing failure throws here instead of yielding an image.
      check(cairo().status(cr.get()));
    }
    check(cairo().surface_write_to_png_stream(surface.get(), append_to_string, &bytes));
    return bytes;
  }

  // PDF bytes arrive through the callback as cairo writes them; `bytes` is declared before the
  // surface, so it outlives it.
  Surface surface(cairo().pdf_surface_create_for_stream(append_to_string, &bytes, kPageWidth, kPageHeight),
                  cairo().surface_destroy);
  check(cairo().surface_status(surface.get()));
  const std::string title = valid_utf8(record.title);
  const std::string creator = valid_utf8(record.program + " " + record.version);
  cairo().pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo().pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, creator.c_str());
  {
    Context cr(cairo().create(surface.get()), cairo().destroy);
    draw_page(cr.get(), record, words);
    check(cairo().status(cr.get()));
  }
  // surface_finish writes the rest of the PDF and returns nothing, so its outcome is read from the
  // surface status.
  cairo().surface_finish(surface.get());
  check(cairo().surface_status(surface.get()));
  return bytes;
}

}  // namespace tavrin::outputs
