// The drawing library of the figure page, loaded by name the first time a figure is drawn
// rather than linked: a run that asks for no figure starts without it and without the two
// dozen libraries it brings (fonts, images, X11). The figure's code calls it through the
// table of functions cairo() returns, as cairo().move_to(cr, x, y).
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

// Every function of the library the figure uses, without its "cairo_" prefix.
#define TAVRIN_CAIRO_FUNCTIONS(F)                                                                        \
  F(arc) F(clip) F(close_path) F(create) F(destroy) F(fill) F(fill_preserve) F(font_options_create)      \
  F(font_options_destroy) F(font_options_set_hint_metrics) F(image_surface_create) F(set_font_options)   \
  F(line_to) F(move_to) F(new_path) F(new_sub_path) F(paint) F(pdf_surface_create_for_stream)            \
  F(pdf_surface_set_metadata) F(rectangle) F(restore) F(rotate) F(save) F(scale) F(select_font_face)     \
  F(set_dash) F(set_font_size) F(set_line_join) F(set_line_width) F(set_source_rgb) F(set_source_rgba)   \
  F(show_page) F(show_text) F(status) F(status_to_string) F(stroke) F(surface_destroy) F(surface_finish) \
  F(surface_status) F(surface_write_to_png_stream) F(text_extents) F(translate)

namespace tavrin::outputs {

struct CairoLibrary {
#define TAVRIN_CAIRO_MEMBER(name) decltype(&::cairo_##name) name = nullptr;
  TAVRIN_CAIRO_FUNCTIONS(TAVRIN_CAIRO_MEMBER)
#undef TAVRIN_CAIRO_MEMBER
};

// The library's functions, loaded on the first call (from any thread; once). Throws
// std::runtime_error when the library or one of its functions is missing, its text a
// clause for the figure's message ("the drawing library '...' cannot be loaded: ...");
// a later call tries again.
const CairoLibrary& cairo();

}  // namespace tavrin::outputs
