// The figure page of a run: a header (sample title, result, settings), a lower-hemisphere
// equal-area stereonet of the principal axes and the poles, a Mohr diagram in reduced units
// and the rank diagram. One drawing code (figure_page.h) on two backends: cairo for PDF and
// PNG, loaded when first needed, and the SVG text of svg_canvas.h, which needs no library;
// figure_style.h holds the page geometry and the colours.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "tavrin/control_words.h"
#include "tavrin/result.h"

namespace tavrin::outputs {

enum class FigureFormat { kPdf, kSvg, kPng };

// The format named by the path's extension (.pdf, .svg, .png, in any case), or the sentence
// for a command-line error when the extension is another or missing.
std::variant<FigureFormat, std::string> figure_format_for(const std::string& path);

// The header names the control that made the scan's ipct the result in words (the
// command line's option or the page's field).
//
// The file's bytes. Throws std::runtime_error naming cairo's status if cairo fails (it does
// not for any result; only when memory runs out), or when a number to draw is not finite.
std::string render_figure(const Result& record, FigureFormat format, const ControlWords& words);

// Nothing when the figure of the path's format can be drawn (an SVG page always can; PDF
// and PNG need the drawing library loaded), else one sentence: a run asked for a figure
// checks it before it starts rather than failing at its end.
std::optional<std::string> check_figure_library(const std::string& path);

// Renders the page in the format of the path's extension and writes it through a temporary
// file; nothing on success, else one sentence.
std::optional<std::string> write_figure(const Result& record, const std::string& path, const ControlWords& words);

}  // namespace tavrin::outputs
