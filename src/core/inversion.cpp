#include "core/inversion.h"

#include <optional>

#include "core/run_control.h"

namespace tavrin::core {

namespace {

// The caller's progress observer (if any), with the run control installed on this thread
// told the run's own stage and ticked after every trial and step: where the caller hears
// the run's own inversion, and where an analysis's inversions stop when asked.
class ControlledProgress final : public ProgressObserver {
 public:
  ControlledProgress(RunControl& control, ProgressObserver* inner) : control_(control), inner_(inner) {}
  void on_stage_begin(Stage stage, std::int32_t total) override {
    if (inner_) inner_->on_stage_begin(stage, total);
    stage_ = stage;
    total_ = total > 0 ? total : 1;
    control_.own_progress(stage_, 0.0);
  }
  void on_progress(std::int32_t done) override {
    if (inner_) inner_->on_progress(done);
    control_.own_progress(stage_, static_cast<double>(done) / total_);
    control_.listen();  // throws Stopped when a stop was asked, on any thread
  }
  void on_stage_end() override {
    if (inner_) inner_->on_stage_end();
    control_.own_progress(stage_, 1.0);
  }

 private:
  RunControl& control_;
  ProgressObserver* inner_;
  Stage stage_ = Stage::Search;
  double total_ = 1.0;
};

// The candidates of a mode outside 1 .. 6: no angle set, each trial the ratio of its own
// record.
class RecordPerTrial : public CandidateSource {
 public:
  explicit RecordPerTrial(const std::vector<SearchRecord>& records) : records_(records) {}
  StressParameters next() override {
    const SearchRecord& r = records_[next_ < records_.size() ? next_++ : records_.size() - 1];
    return StressParameters{{-0.0f, -0.0f, -0.0f, r.ratio}};
  }

 private:
  const std::vector<SearchRecord>& records_;
  std::size_t next_ = 0;
};

}  // namespace

std::optional<std::string> InversionSettings::problem() const {
  if (trials < 1) return "Number of search trials must be at least 1, found '" + std::to_string(trials) + "'";
  if (!is_search_mode(mode) && records_per_trial.size() < static_cast<std::size_t>(trials)) {
    return "Search mode must be 1 to 6, found '" + std::to_string(mode) + "'";
  }
  return std::nullopt;
}

Solution settle(const MisfitEvaluator& evaluator, StressParameters tensor, float misfit, MisfitWorkspace& workspace) {
  relabel_into_unit_ratio(tensor);
  const Misfit m = evaluator.evaluate(tensor, workspace);
  return Solution{tensor, misfit, m.threshold, m.rank};
}

InversionResult invert(const TwinDataSet& data, const InversionSettings& settings, ProgressObserver* observer) {
  return invert(data, settings, InversionObservers{observer, nullptr, nullptr});
}

InversionResult invert(const TwinDataSet& data, const InversionSettings& settings,
                       const InversionObservers& observers) {
  if (const auto problem = settings.problem()) throw InvalidInput(*problem);
  InversionResult result;
  result.twinned_needed = twinned_needed(data.twinned_count(), settings.ipct);
  const MisfitEvaluator evaluator(data, result.twinned_needed);
  MisfitWorkspace workspace = evaluator.make_workspace();
  std::optional<ControlledProgress> controlled;
  if (RunControl* control = RunControl::current()) controlled.emplace(*control, observers.progress);
  ProgressObserver* const progress = controlled ? &*controlled : observers.progress;

  SearchResult found;
  if (is_search_mode(settings.mode)) {
    CandidateSampler sampler(settings.mode, settings.record, RandomStream(settings.seed));
    found = run_search(evaluator, sampler, settings.trials, workspace, settings.jobs, progress);
  } else {
    RecordPerTrial records(settings.records_per_trial);
    found = run_search(evaluator, records, settings.trials, workspace, settings.jobs, progress);
  }
  result.best_trial = found.best_trial;
  result.last_misfit = found.last_misfit;
  result.search = settle(evaluator, found.best, found.best_misfit, workspace);
  // When every trial's misfit stood above the starting 1000000, no trial was kept: the
  // search hands on its unset tensor with no plane ranked, so the first solution lists no
  // plane (a tensor rewritten into R in [0, 1] would be ranked afresh, but zeros are not).
  if (found.best_trial == 0 && result.search.tensor == found.best) result.search.rank = found.best_rank;
  if (observers.search) observers.search->on_searched(result.search, found);

  // The optimizer starts from the report's form of the searched tensor.
  const OptimizerResult refined = optimize(evaluator, result.search.tensor, settings.max_steps, workspace,
                                           observers.trace, progress);
  const Misfit m = evaluator.evaluate(refined.best, workspace);
  result.search_kept = found.kept_order;
  result.optimized_kept = std::move(found.kept_order);
  keep_order(workspace, m.rank, result.optimized_kept);
  result.optimized = settle(evaluator, refined.best, m.value, workspace);

  result.shear.resize(static_cast<std::size_t>(data.size()));
  evaluator.shear_stresses(result.optimized.tensor, result.shear.data());
  const auto order = workspace.order();
  result.order.assign(order.begin(), order.end());
  const auto sorted = workspace.sorted_shear();
  result.sorted_shear.assign(sorted.begin(), sorted.end());
  return result;
}

}  // namespace tavrin::core
