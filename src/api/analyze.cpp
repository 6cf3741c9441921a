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

// The core's progress as the public observer hears it; a refusal stops the run by
// throwing the core's Stopped from the core's callback, which the core calls on the
// caller's thread only (the parallel search calls it between its blocks, with no worker
// running). Like a stop through the run control, it becomes the public Stopped once, below.
class ProgressRelay final : public core::ProgressObserver {
 public:
  explicit ProgressRelay(Observer& observer) : observer_(observer) {}
  void on_stage_begin(core::Stage stage, std::int32_t total) override {
    stage_ = stage_of(stage);
    total_ = total > 0 ? total : 1;
    tell(0.0);
  }
  void on_progress(std::int32_t done) override { tell(static_cast<double>(done) / total_); }
  void on_stage_end() override { tell(1.0); }

 private:
  void tell(double fraction) {
    if (!observer_.on_report(Progress{stage_, fraction, 0, 0})) throw core::Stopped();
  }

  Observer& observer_;
  Stage stage_ = Stage::Search;
  double total_ = 1.0;
};

}  // namespace

Result analyze(const Sample& sample, const Settings& settings, Observer* observer) {
  settings.validate();
  const core::TwinDataSet data = api::twin_data(sample);
  std::vector<api::InputSource> inputs;
  for (const InputFile& f : sample.inputs()) inputs.push_back(api::InputSource{f.role, f.path, ""});
  const api::Provenance provenance = api::make_provenance(sample.title(), inputs);
  try {
    std::optional<ProgressRelay> relay;
    std::optional<core::RunControl> control;
    if (observer) {
      relay.emplace(*observer);
      control.emplace([observer](const core::RunProgress& p) {
        return observer->on_report(Progress{stage_of(p.stage), p.fraction, p.units_ended, p.units});
      });
    }
    const core::RunControl::Scope scope(control ? &*control : nullptr);
    Result result = api::analyze_data(data, settings, provenance, relay ? &*relay : nullptr);
    if (observer && !observer->on_report(Progress{Stage::Analyses, 1.0, 0, 0})) throw Stopped();
    return result;
  } catch (const core::InvalidInput& e) {
    throw Error("", 0, 0, e.what());
  } catch (const core::Stopped&) {
    throw Stopped();
  }
}

std::string json_text(const Result& result) { return outputs::json_text(result); }

void write_json(const Result& result, const std::string& path) {
  if (const auto problem = outputs::write_json(result, path)) throw Error(path, 0, 0, *problem);
}

void write_figure(const Result& result, const std::string& path) {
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
    throw Error("", 0, 0, std::string("Cannot draw the figure; ") + e.what());
  }
}

}  // namespace tavrin
