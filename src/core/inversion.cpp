#include "core/inversion.h"

namespace tavrin::core {

std::optional<std::string> InversionSettings::problem() const {
  if (!is_search_mode(mode)) return "Search mode must be 1 to 6, found '" + std::to_string(mode) + "'";
  if (trials < 1) return "Number of search trials must be at least 1, found '" + std::to_string(trials) + "'";
  return std::nullopt;
}

Solution settle(const MisfitEvaluator& evaluator, StressParameters tensor, float misfit, MisfitWorkspace& workspace) {
  relabel_into_unit_ratio(tensor);
  const Misfit m = evaluator.evaluate(tensor, workspace);
  return Solution{tensor, misfit, m.threshold, m.rank};
}

InversionResult invert(const TwinDataSet& data, const InversionSettings& settings, ProgressObserver* observer) {
  if (const auto problem = settings.problem()) throw InvalidInput(*problem);
  InversionResult result;
  result.twinned_needed = twinned_needed(data.twinned_count(), settings.ipct);
  const MisfitEvaluator evaluator(data, result.twinned_needed);
  MisfitWorkspace workspace = evaluator.make_workspace();

  CandidateSampler sampler(settings.mode, settings.record, RandomStream(settings.seed));
  const SearchResult found = run_search(evaluator, sampler, settings.trials, workspace, settings.jobs, observer);
  result.best_trial = found.best_trial;
  result.search = settle(evaluator, found.best, found.best_misfit, workspace);

  // The optimizer starts from the report's form of the searched tensor.
  const OptimizerResult refined =
      optimize(evaluator, result.search.tensor, settings.max_steps, workspace, nullptr, observer);
  const float misfit = evaluator.evaluate(refined.best, workspace).value;
  result.optimized = settle(evaluator, refined.best, misfit, workspace);

  result.shear.resize(static_cast<std::size_t>(data.size()));
  evaluator.shear_stresses(result.optimized.tensor, result.shear.data());
  const auto order = workspace.order();
  result.order.assign(order.begin(), order.end());
  return result;
}

}  // namespace tavrin::core
