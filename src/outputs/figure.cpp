/*
 * Picks the figure's format from the path's extension, then renders either the SVG page or the
 * cairo page and writes the bytes. check_figure_library lets a run learn before it starts whether
 * its figure can be drawn. write_figure turns each failure into one sentence: an unknown
 * extension, a std::runtime_error from rendering, or the write's own result.
 */
#include "outputs/figure.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "outputs/figure_cairo.h"
#include "outputs/figure_svg.h"
#include "records/whole_files.h"

namespace tavrin::outputs {

std::variant<FigureFormat, std::string> figure_format_for(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Lowercasing lets "Fig.PDF" match ".pdf"; the cast through unsigned char keeps tolower defined
  // for bytes above 127.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".pdf") return FigureFormat::kPdf;
  if (extension == ".svg") return FigureFormat::kSvg;
  if (extension == ".png") return FigureFormat::kPng;
  return "The figure file '" + path + "' does not end in .pdf, .svg or .png";
}

std::optional<std::string> check_figure_library(const std::string& path) {
  const auto format = figure_format_for(path);
  // An unknown extension also falls through to the cairo check; write_figure reports the extension
  // itself.
  if (const auto* f = std::get_if<FigureFormat>(&format); f && *f == FigureFormat::kSvg) return std::nullopt;
  if (auto problem = cairo_problem()) return "Cannot draw a figure: " + *problem;
  return std::nullopt;
}

std::string render_figure(const Result& record, FigureFormat format, const ControlWords& words) {
  if (format == FigureFormat::kSvg) return figure_svg(record, words);
  return render_cairo_page(record, format, words);
}

std::optional<std::string> write_figure(const Result& record, const std::string& path, const ControlWords& words) {
  const auto format = figure_format_for(path);
  if (const auto* problem = std::get_if<std::string>(&format)) return *problem;
  std::string bytes;
  try {
    bytes = render_figure(record, std::get<FigureFormat>(format), words);
  } catch (const std::runtime_error& e) {
    return "Cannot draw the figure '" + path + "'; " + e.what();
  }
  return records::write_file_atomically(path, bytes);
}

}  // namespace tavrin::outputs
