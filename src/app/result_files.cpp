/*
 * Checks the JSON and figure paths a command line names before a run, writes those files once the
 * record is complete, and fills the places the summary names; an empty path in the command line
 * means that file is not asked for.
 */
#include "app/result_files.h"

#include "outputs/figure.h"
#include "outputs/json_output.h"
#include "records/whole_files.h"

namespace tavrin::app {

std::optional<std::string> check_result_paths(const CommandLine& cl) {
  for (const std::string* path : {&cl.json_path, &cl.plot_path}) {
    if (path->empty()) continue;
    if (const auto problem = records::check_writable(*path)) return *problem;
  }
  // The drawing library is checked only after both paths proved writable, so a folder problem is
  // reported first.
  if (!cl.plot_path.empty()) return outputs::check_figure_library(cl.plot_path);
  return std::nullopt;
}

std::optional<std::string> write_result_files(const Result& record, const CommandLine& cl) {
  if (!cl.json_path.empty()) {
    // A JSON failure returns at once, so the figure is then not written.
    if (const auto problem = outputs::write_json(record, cl.json_path)) return problem;
  }
  if (!cl.plot_path.empty()) {
    if (const auto problem = outputs::write_figure(record, cl.plot_path, command_line_words())) return problem;
  }
  return std::nullopt;
}

outputs::OutputPlaces result_places(const CommandLine& cl, const std::string& report) {
  outputs::OutputPlaces p;
  p.report = report;
  if (!cl.json_path.empty()) p.json = cl.json_path;
  if (!cl.plot_path.empty()) p.figure = cl.plot_path;
  return p;
}

}  // namespace tavrin::app
