#include "analyses/ipct_scan.h"

#include <charconv>

#include "analyses/jobs.h"
#include "core/parallel_for.h"

namespace tavrin::analyses {

const char* const kIpctCriterion =
    "The recommended ipct is the one whose tensor contradicts the fewest planes (twinned planes below "
    "the threshold plus untwinned planes above it), the highest such ipct on a tie";

std::optional<std::string> IpctRange::problem() const {
  const std::string found = "'" + std::to_string(low) + ":" + std::to_string(high) + ":" + std::to_string(step) + "'";
  if (low < 1 || low > 100 || high < 1 || high > 100) return "Bounds of the ipct scan must be 1 to 100, found " + found;
  if (low > high) return "Lower bound of the ipct scan is above the upper one, found " + found;
  if (step <= 0) return "Step of the ipct scan must be at least 1, found " + found;
  return std::nullopt;
}

std::vector<int> IpctRange::values() const {
  std::vector<int> v;
  if (problem()) return v;
  for (int p = low; p <= high; p += step) v.push_back(p);
  return v;
}

std::optional<IpctRange> parse_ipct_range(const std::string& text) {
  int parts[3] = {0, 0, 0};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int k = 0; k < 3; ++k) {
    const auto [next, error] = std::from_chars(p, end, parts[k]);
    if (error != std::errc() || next == p) return std::nullopt;
    p = next;
    if (k < 2) {
      if (p == end || *p != ':') return std::nullopt;
      ++p;
    }
  }
  if (p != end) return std::nullopt;
  return IpctRange{parts[0], parts[1], parts[2]};
}

std::size_t recommend_ipct(const std::vector<ScanRow>& rows) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const bool fewer = rows[i].contradicted() < rows[best].contradicted();
    const bool tie_higher = rows[i].contradicted() == rows[best].contradicted() && rows[i].ipct > rows[best].ipct;
    if (fewer || tie_higher) best = i;
  }
  return best;
}

void count_contradicted(const core::TwinDataSet& data, const std::vector<float>& shear, float threshold, ScanRow& row) {
  row.twinned_below = 0;
  row.untwinned_above = 0;
  for (int i = 0; i < data.size(); ++i) {
    const float tau = shear[static_cast<std::size_t>(i)];
    if (data.twinned(i) && tau < threshold) ++row.twinned_below;
    if (!data.twinned(i) && tau > threshold) ++row.untwinned_above;
  }
}

IpctScan scan_ipct(const core::TwinDataSet& data, const core::InversionSettings& settings, const IpctRange& range,
                   int jobs, const BootstrapSettings* bootstrap) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  if (const auto problem = range.problem()) throw core::InvalidInput(*problem);
  const std::vector<int> values = range.values();
  IpctScan scan;
  scan.rows.resize(values.size());
  core::parallel_for(static_cast<int>(values.size()), resolve_jobs(jobs), [&](int k, int) {
    ScanRow& row = scan.rows[static_cast<std::size_t>(k)];
    core::InversionSettings s = settings;
    s.ipct = values[static_cast<std::size_t>(k)];
    s.jobs = 1;
    const core::InversionResult result = core::invert(data, s);
    row.ipct = s.ipct;
    row.twinned_needed = result.twinned_needed;
    row.optimized = result.optimized;
    count_contradicted(data, result.shear, result.optimized.threshold, row);
  });
  if (bootstrap) {
    for (ScanRow& row : scan.rows) {
      core::InversionSettings s = settings;
      s.ipct = row.ipct;
      BootstrapSettings b = *bootstrap;
      b.jobs = resolve_jobs(jobs);
      row.spread = analyses::bootstrap(data, s, row.optimized.tensor, b);
    }
  }
  scan.recommended = recommend_ipct(scan.rows);
  return scan;
}

}  // namespace tavrin::analyses
