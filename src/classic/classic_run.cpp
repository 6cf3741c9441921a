// The classic run.
//
// Notation: a tensor is the parameter vector (three Euler angles in radians, then R);
// see core/stress_tensor.h. The report lists, for each solution, the planes above its
// threshold in the order kept by the search: the latest best candidate's places, and
// deeper places from earlier best candidates that ranked deeper.
#include "classic/classic_run.h"

#include <span>

#include "classic/classic_files.h"
#include "classic/data_reading.h"
#include "classic/diagram.h"
#include "classic/optimizer_trace.h"
#include "classic/report.h"
#include "core/misfit.h"
#include "core/optimizer.h"
#include "core/search.h"

namespace tavrin::classic {

namespace {

constexpr std::string_view kTitleIn = "(A80)";
constexpr std::string_view kTitleOut = "(1X,A80)";

// A search mode outside those defined sets no angle, and every trial reads the next
// search record for its ratio.
class RecordPerTrial : public core::CandidateSource {
 public:
  explicit RecordPerTrial(records::Units& units) : units_(units) {}
  core::StressParameters next() override {
    const core::SearchRecord r = read_search_record(units_);
    write_search_rule(units_);
    return core::StressParameters{{-0.0f, -0.0f, -0.0f, r.ratio}};
  }

 private:
  records::Units& units_;
};

}  // namespace

std::array<std::string, 10> read_titles(records::Units& u) {
  std::array<std::string, 10> titles;
  records::Text title(80);
  for (std::string& t : titles) {
    records::read(u, kDataUnit, kTitleIn, title);
    records::write(u, kOutputUnit, kTitleOut, title);
    t = std::string(title.trimmed_right());
  }
  return titles;
}

ClassicRun run_classic(records::Units& u, core::ProgressObserver* progress, int jobs) {
  ClassicRun run;

  run.titles = read_titles(u);
  run.settings = read_run_settings(u);
  const RunSettings& set = run.settings;
  DataReading reading = read_twin_data(u, set);
  run.data = std::move(reading.data);
  run.twinned_needed = reading.twinned_needed;
  const core::MisfitEvaluator evaluator(run.data, run.twinned_needed);
  core::MisfitWorkspace workspace = evaluator.make_workspace();

  // Initial search: the best of ntrial candidates; a later candidate with an equal
  // misfit replaces the earlier one.
  core::SearchResult found;
  if (core::is_search_mode(set.mode)) {
    if (set.mode != 1) run.search_record = read_search_record(u);
    write_search_rule(u);
    core::CandidateSampler sampler(set.mode, run.search_record, core::RandomStream(set.iseed));
    found = core::run_search(evaluator, sampler, set.ntrial, workspace, jobs, progress);
  } else {
    RecordPerTrial records_per_trial(u);
    found = core::run_search(evaluator, records_per_trial, set.ntrial, workspace, progress);
  }
  std::vector<std::int32_t>& kept = found.kept_order;

  // First solution; it may re-express the tensor with R in 0..1, and the optimizer
  // starts from that form.
  core::StressParameters x = found.best;
  std::int32_t rank = found.best_rank;
  if (core::relabel_into_unit_ratio(x)) rank = evaluator.evaluate(x, workspace).rank;
  write_solution(u, x, found.best_misfit, rank, kept, run.data);
  run.search = core::Solution{x, found.best_misfit, evaluator.evaluate(x, workspace).threshold, rank};

  if (set.iverb == 1) {
    records::write_list(u, kOutputUnit, "call optimisation with f1 = ", found.last_misfit, " x = ",
                        std::span<const float>(x.x));
  }
  ReportTrace trace(u);
  const core::OptimizerResult refined =
      core::optimize(evaluator, x, set.maxit, workspace, set.iverb == 1 ? &trace : nullptr, progress);

  // Second solution: the optimized tensor evaluated again for its plane order.
  x = refined.best;
  core::Misfit m = evaluator.evaluate(x, workspace);
  const float f = m.value;
  core::keep_order(workspace, m.rank, kept);
  if (core::relabel_into_unit_ratio(x)) m = evaluator.evaluate(x, workspace);
  write_solution(u, x, f, m.rank, kept, run.data);
  run.optimized = core::Solution{x, f, m.threshold, m.rank};

  write_final_listing(u, workspace, run.data);
  const auto order = workspace.order();
  run.order.assign(order.begin(), order.end());
  run.shear.resize(static_cast<std::size_t>(run.data.size()));
  evaluator.shear_stresses(x, run.shear.data());

  write_diagrams(u, x, m.threshold, run.data);
  return run;
}

core::InversionSettings inversion_settings(const RunSettings& settings, const core::SearchRecord& record) {
  core::InversionSettings s;
  s.mode = settings.mode;
  s.trials = settings.ntrial;
  s.ipct = settings.ipct;
  s.seed = settings.iseed;
  s.max_steps = settings.maxit;
  s.record = record;
  return s;
}

core::InversionSettings inversion_settings(const ClassicRun& run) {
  return inversion_settings(run.settings, run.search_record);
}

}  // namespace tavrin::classic
