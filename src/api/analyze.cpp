// The one call: a sample and settings in, the result out; and the outputs that render a
// result.
#include "tavrin/analyze.h"

#include <chrono>
#include <stdexcept>

#include "api/record_builder.h"
#include "api/sample_access.h"
#include "core/inversion.h"
#include "core/run_control.h"
#include "outputs/figure.h"
#include "outputs/figure_svg.h"
#include "outputs/json_output.h"
#include "outputs/summary.h"
#include "tavrin/error.h"

namespace tavrin {

namespace {

// The public name of a stage of the core.
Stage stage_of(core::Stage stage) {
  // Each listed core stage maps to the public stage of the same name. A value outside these cases
  // leaves the switch and is reported as Analyses.
  switch (stage) {
    case core::Stage::Search: return Stage::Search;
    case core::Stage::Optimizer: return Stage::Optimizer;
    case core::Stage::Bootstrap: return Stage::Bootstrap;
    case core::Stage::IpctScan: return Stage::IpctScan;
    case core::Stage::Restarts: return Stage::Restarts;
    case core::Stage::Likelihood: return Stage::Likelihood;
    case core::Stage::Tensors: return Stage::Tensors;
  }
  return Stage::Analyses;
}


}  // namespace

// The settings are validated before the sample is turned into twin data, so bad settings throw
// before any data is converted.
Result analyze(const Sample& sample, const Settings& settings, Observer* observer) {
  settings.validate();
  const core::TwinDataSet data = api::twin_data(sample);
  std::vector<api::InputSource> inputs;
  // Each input is recorded for provenance with its role and path and an empty third field.
  for (const InputFile& f : sample.inputs()) inputs.push_back(api::InputSource{f.role, f.path, ""});
  const api::Provenance provenance = api::make_provenance(sample.title(), inputs);
  try {
    // The one channel of progress and stop: the run's own search and optimizer, then each
    // analysis, are heard through the run control.
    std::optional<core::RunControl> control;
    if (observer) {
      // Each core report is translated into a public Progress, and the observer's boolean answer
      // is handed back to the run control.
      control.emplace([observer](const core::RunProgress& p) {
        return observer->on_report(Progress{stage_of(p.stage), p.fraction, p.units_ended, p.units});
      });
    }
    // The scope is built before analyze_data, so the run control, or null when there is no
    // observer, is in place for the whole run.
    const core::RunControl::Scope scope(control ? &*control : nullptr);
    Result result = api::analyze_data(data, settings, provenance);
    result.ebsd_map = sample.map_summary();
    // A last report at fraction 1 comes after the map summary is attached. If the observer answers
    // false here, the finished result is discarded and Stopped is thrown.
    if (observer && !observer->on_report(Progress{Stage::Analyses, 1.0, 0, 0})) throw Stopped();
    return result;
  } catch (const core::InvalidInput& e) {
    // The Error has no file, line or column, so its text is the core's message alone.
    throw Error("", 0, 0, e.what());
  } catch (const core::Stopped&) {
    // A stop from the core is rethrown as the public Stopped, which carries its own fixed message.
    throw Stopped();
  }
}

std::string json_text(const Result& result) { return outputs::json_text(result); }

void write_json(const Result& result, const std::string& path) {
  // A problem comes back as an optional message; if there is one, it becomes an Error carrying the
  // path.
  if (const auto problem = outputs::write_json(result, path)) throw Error(path, 0, 0, *problem);
}

void write_figure(const Result& result, const std::string& path) {
  // The figure file is drawn with the command line's control words, like the one-argument
  // summary_text and figure_svg.
  if (const auto problem = outputs::write_figure(result, path, command_line_words())) throw Error(path, 0, 0, *problem);
}

std::string summary_text(const Result& result) { return outputs::summary_text(result, {}, command_line_words()); }

std::string summary_text(const Result& result, const ControlWords& words) {
  return outputs::summary_text(result, {}, words);
}

std::string figure_svg(const Result& result) { return figure_svg(result, command_line_words()); }

std::string figure_svg(const Result& result, const ControlWords& words) {
  try {
    return outputs::figure_svg(result, words);
  } catch (const std::runtime_error& e) {
    // A drawing failure keeps its own text, with a fixed prefix in front of it.
    throw Error("", 0, 0, std::string("Cannot draw the figure; ") + e.what());
  }
}

}  // namespace tavrin
