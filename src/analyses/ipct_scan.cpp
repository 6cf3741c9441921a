/*
 * Runs the inversion at every ipct of a range, with several seeded searches per value, all in
 * parallel. For each value it keeps the search of least misfit and counts the planes that search's
 * tensor and threshold contradict. With a bootstrap it then bootstraps each row. Finally it marks
 * rows that agree with a neighbour and picks the recommended row. Work items sit row-major by
 * (row, restart) in one flat array, so the best search is chosen in restart order after every
 * thread has finished.
 */
#include "analyses/ipct_scan.h"

#include <cmath>

#include "analyses/axial_statistics.h"
#include "analyses/jobs.h"
#include "analyses/seeding.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

const char* const kIpctCriterion =
    "The recommended ipct is the one whose tensor contradicts the fewest planes (twinned planes below "
    "the threshold plus untwinned planes above it); of equal counts, a row whose sigma 1 and sigma 3 agree "
    "within 10 deg with a neighbouring row's, then the highest ipct";

std::optional<std::string> IpctRange::problem() const {
  // The range text is built once and quoted in every message; low 5, high 100 and step 5 give
  // '5:100:5'.
  const std::string found = "'" + std::to_string(low) + ":" + std::to_string(high) + ":" + std::to_string(step) + "'";
  if (low < 1 || low > 100 || high < 1 || high > 100) return "Bounds of the ipct scan must be 1 to 100, found " + found;
  if (low > high) return "Lower bound of the ipct scan is above the upper one, found " + found;
  if (step <= 0) return "Step of the ipct scan must be at least 1, found " + found;
  return std::nullopt;
}

std::vector<int> IpctRange::values() const {
  std::vector<int> v;
  // An invalid range yields an empty list rather than throwing; scan_ipct checks problem() before
  // it calls this.
  if (problem()) return v;
  // For example, 50:100:20 gives 50, 70 and 90.
  for (int p = low; p <= high; p += step) v.push_back(p);
  return v;
}

namespace {

bool agree(const ScanRow& a, const ScanRow& b) {
  const core::PrincipalAxes x = core::principal_axes(a.optimized.tensor);
  const core::PrincipalAxes y = core::principal_axes(b.optimized.tensor);
  // An axis that is not a number agrees with nothing.
  const double s1 = axial_angle_deg(x[0], y[0]);
  const double s3 = axial_angle_deg(x[2], y[2]);
  return s1 <= kNeighbourAgreementDeg && s3 <= kNeighbourAgreementDeg;
}

}  // namespace

void mark_agreeing_rows(std::vector<ScanRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The first and last rows have only one neighbour each, and a lone row agrees with nothing.
    const bool below = i > 0 && agree(rows[i], rows[i - 1]);
    const bool above = i + 1 < rows.size() && agree(rows[i], rows[i + 1]);
    rows[i].agrees_with_neighbour = below || above;
  }
}

std::size_t recommend_ipct(const std::vector<ScanRow>& rows) {
  std::size_t best = 0;
  // A single pass keeps the current best row. On a tie, a later row replaces it only if it agrees
  // where the best does not, or agrees equally with a higher ipct. So two agreeing rows at 80 and
  // 90, each with 3 contradictions, leave 90.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const ScanRow& r = rows[i];
    const ScanRow& b = rows[best];
    const bool fewer = r.contradicted() < b.contradicted();
    const bool tie = r.contradicted() == b.contradicted();
    const bool agrees_where_best_does_not = r.agrees_with_neighbour && !b.agrees_with_neighbour;
    const bool as_agreeing_and_higher = r.agrees_with_neighbour == b.agrees_with_neighbour && r.ipct > b.ipct;
    if (fewer || (tie && (agrees_where_best_does_not || as_agreeing_and_higher))) best = i;
  }
  return best;
}

void count_contradicted(const core::TwinDataSet& data, const std::vector<float>& shear, float threshold, ScanRow& row) {
  row.twinned_below = 0;
  row.untwinned_above = 0;
  for (int i = 0; i < data.size(); ++i) {
    // shear must hold at least data.size() values. A plane exactly at the threshold counts as
    // neither kind of contradiction.
    const float tau = shear[static_cast<std::size_t>(i)];
    if (data.twinned(i) && tau < threshold) ++row.twinned_below;
    if (!data.twinned(i) && tau > threshold) ++row.untwinned_above;
  }
}

IpctScanResult scan_ipct(const core::TwinDataSet& data, const core::InversionSettings& settings, const IpctRange& range,
                   int jobs, const BootstrapSettings* bootstrap, int restarts) {
  // Every input is checked before any work is queued, so a bad range never reaches values().
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  if (const auto problem = range.problem()) throw core::InvalidInput(*problem);
  if (restarts < 1) {
    throw core::InvalidInput("Number of restarts must be at least 1, found '" + std::to_string(restarts) + "'");
  }
  const std::vector<int> values = range.values();
  const std::size_t searches = static_cast<std::size_t>(restarts);
  // Every (row, restart) is one work item; the best of a row is picked afterwards in
  // restart order, so the answer does not depend on the threads.
  std::vector<core::InversionResult> runs(values.size() * searches);
  core::begin_units(core::Stage::IpctScan, static_cast<int>(runs.size()));
  // Each item splits as k * searches + restart; with 3 restarts, item 7 is row 2, restart 1.
  core::parallel_for(static_cast<int>(runs.size()), resolve_jobs(jobs), [&](int item, int) {
    const core::UnitOfWork unit;
    const std::size_t k = static_cast<std::size_t>(item) / searches;
    const int restart = static_cast<int>(static_cast<std::size_t>(item) % searches);
    core::InversionSettings s = settings;
    s.ipct = values[k];
    // Each item's seed depends only on its restart number, never on which thread runs it.
    s.seed = restart == 0 ? settings.seed : derived_seed(settings.seed, restart);
    // Parallelism already spans the items, so each search runs on one thread.
    s.jobs = 1;
    runs[static_cast<std::size_t>(item)] = core::invert(data, s);
  });
  IpctScanResult scan;
  scan.restarts = restarts;
  scan.rows.resize(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    // The best starts at restart 0 and is replaced only by a strictly smaller misfit, so a tie
    // keeps the earlier restart.
    std::size_t best = k * searches;
    for (std::size_t r = 1; r < searches; ++r) {
      const float m = runs[k * searches + r].optimized.misfit;
      // A misfit that is not a number never counts as the better one.
      if (!std::isnan(m) && (std::isnan(runs[best].optimized.misfit) || m < runs[best].optimized.misfit)) {
        best = k * searches + r;
      }
    }
    ScanRow& row = scan.rows[k];
    const core::InversionResult& result = runs[best];
    row.ipct = values[k];
    row.twinned_needed = result.twinned_needed;
    row.optimized = result.optimized;
    // The count uses the chosen run's own shear stresses and threshold.
    count_contradicted(data, result.shear, result.optimized.threshold, row);
  }
  if (bootstrap) {
    for (ScanRow& row : scan.rows) {
      core::InversionSettings s = settings;
      s.ipct = row.ipct;
      BootstrapSettings b = *bootstrap;
      // The bootstrap's thread count is overwritten with the scan's resolved count.
      b.jobs = resolve_jobs(jobs);
      row.spread = analyses::bootstrap(data, s, row.optimized.tensor, b);
    }
  }
  // This must run before recommend_ipct, which reads agrees_with_neighbour.
  mark_agreeing_rows(scan.rows);
  scan.recommended = recommend_ipct(scan.rows);
  return scan;
}

}  // namespace tavrin::analyses
