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
#include "classic/report_echo.h"
#include "core/misfit.h"
#include "core/optimizer.h"
#include "core/search.h"

namespace tavrin::classic {

namespace {

constexpr std::string_view kTitleIn = "(A80)";

// Writes the first solution when the search ends, and the optimizer's opening line when
// the report traces it.
class FirstSolution final : public core::SearchObserver {
 public:
  FirstSolution(records::Units& units, const core::TwinDataSet& data, bool traced)
      : units_(units), data_(data), traced_(traced) {}
  void on_searched(const core::Solution& search, const core::SearchResult& found) override {
    write_solution(units_, search.tensor, search.misfit, search.rank, found.kept_order, data_);
    if (traced_) {
      records::write_list(units_, kOutputUnit, "call optimisation with f1 = ", found.last_misfit, " x = ",
                          std::span<const float>(search.tensor.x));
    }
  }

 private:
  records::Units& units_;
  const core::TwinDataSet& data_;
  bool traced_;
};

// The run's settings as the core takes them (jobs 1).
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

}  // namespace

std::array<std::string, 10> read_titles(records::Units& u, ReadingObserver* observer) {
  std::array<std::string, 10> titles;
  records::Text title(80);
  for (std::string& t : titles) {
    records::read(u, kDataUnit, kTitleIn, title);
    if (observer) observer->on_title(title);
    t = std::string(title.trimmed_right());
  }
  return titles;
}

ClassicRun run_classic(records::Units& u, core::ProgressObserver* progress, int jobs,
                       const SettingOverrides& overrides) {
  ClassicRun run;

  // Read: the inputs, echoed on the report as they are read.
  ReportEcho echo(u);
  run.titles = read_titles(u, &echo);
  run.settings = read_run_settings(u, &echo, overrides);
  const RunSettings& set = run.settings;
  DataReading reading = read_twin_data(u, set, &echo);
  run.data = std::move(reading.data);
  run.twinned_needed = reading.twinned_needed;
  std::vector<core::SearchRecord> records = read_search_records(u, set, &echo);
  if (set.mode == 1) write_search_rule(u);
  if (!records.empty()) run.search_record = records.front();

  // Invert: the first solution is written when the search ends, the optimizer's moves
  // as it makes them.
  core::InversionSettings settings = inversion_settings(set, run.search_record);
  settings.jobs = jobs;
  if (!core::is_search_mode(set.mode)) settings.records_per_trial = std::move(records);
  FirstSolution first(u, run.data, set.iverb == 1);
  ReportTrace trace(u);
  const core::InversionResult result =
      core::invert(run.data, settings, core::InversionObservers{progress, set.iverb == 1 ? &trace : nullptr, &first});

  // Write: the second solution, the final listing and the diagrams.
  run.search = result.search;
  run.optimized = result.optimized;
  const core::Solution& x = result.optimized;
  write_solution(u, x.tensor, x.misfit, x.rank, result.optimized_kept, run.data);
  write_final_listing(u, result.order, result.sorted_shear, run.data);
  run.order = result.order;
  run.shear = result.shear;
  write_diagrams(u, x.tensor, x.threshold, run.data);
  return run;
}

}  // namespace tavrin::classic
