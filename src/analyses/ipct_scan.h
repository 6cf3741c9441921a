// The ipct scan: the inversion repeated at each ipct of LO:HI:STEP, each row with its
// misfit, tensor and how many planes its threshold contradicts, and one ipct
// recommended. Each row is the best of K searches (restart 0 with the run's seed,
// restart k with the seed derived from (seed, k), as the restarts of restarts.h), so
// that which basin one search ends in does not decide a row.
//
// Why a choice is needed: a misclassified plane marked twinned lies low in the order
// of shear stress; asking for every twinned plane above the threshold drags the
// threshold below it, and every untwinned plane in between then pulls the tensor away.
// Lowering ipct lets the lowest twinned planes fall below the threshold, at the price
// of the information they carry.
//
// The criterion: recommend the ipct whose tensor and threshold contradict the fewest
// planes, counting twinned planes below tau_c and untwinned planes above it; of equal
// counts, the highest ipct. Each point of ipct left out costs about one per cent of
// the twinned planes; it is worth it only while it frees more untwinned planes from
// above the threshold, which happens while misclassified twinned planes are among those
// let go. The count is smallest where the threshold has just passed above them.
//
// Neighbouring rows: a row whose tensor agrees with the row of the next lower or higher
// ipct (sigma 1 and sigma 3 each within kNeighbourAgreementDeg) is one the data hold
// over a range of ipct; a row that agrees with neither may be a search that ended in
// another basin. Of rows of equal count, one that agrees with a neighbour is preferred
// (then the highest ipct). Passing over every lone row, whatever its count, was measured
// and did worse on small samples, where neighbouring rows differ for good reason
// (docs/confidence.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyses/bootstrap.h"
#include "core/inversion.h"
#include "core/twin_data.h"

namespace tavrin::analyses {

struct IpctRange {
  int low = 0;
  int high = 0;
  int step = 0;

  // What is wrong (LO > HI, STEP <= 0, a bound outside 1 .. 100), or nothing.
  std::optional<std::string> problem() const;
  // low, low + step, ... up to high (high itself only when the steps land on it).
  std::vector<int> values() const;
};

struct ScanRow {
  int ipct = 0;
  std::int32_t twinned_needed = 0;
  core::Solution optimized;        // the report's form of the optimized tensor
  int twinned_below = 0;           // twinned planes with shear stress below tau_c
  int untwinned_above = 0;         // untwinned planes above tau_c
  int contradicted() const { return twinned_below + untwinned_above; }
  bool agrees_with_neighbour = false;  // see kNeighbourAgreementDeg
  std::optional<BootstrapResult> spread;  // with a bootstrap: cones about this row's tensor
};

struct IpctScanResult {
  std::vector<ScanRow> rows;      // in increasing ipct
  int restarts = 1;               // searches per row
  std::size_t recommended = 0;    // index into rows
  int recommended_ipct() const { return rows[recommended].ipct; }
};

// The criterion in one sentence, for the summary.
extern const char* const kIpctCriterion;

// Two rows agree when their sigma 1 axes and their sigma 3 axes are each at most this
// far apart, in degrees.
inline constexpr double kNeighbourAgreementDeg = 10.0;

// Sets each row's agrees_with_neighbour from its tensor and those of the rows beside it.
void mark_agreeing_rows(std::vector<ScanRow>& rows);

// The index of the recommended row (see the criterion), read from the rows' counts and
// their agrees_with_neighbour; rows must not be empty.
std::size_t recommend_ipct(const std::vector<ScanRow>& rows);

// Planes of data contradicted by a tensor with its threshold, counted into row.
void count_contradicted(const core::TwinDataSet& data, const std::vector<float>& shear, float threshold, ScanRow& row);

// settings.ipct is replaced per row; the rows' searches run in parallel on jobs threads
// (0 or less: every core), restarts of them per row (at least 1), and with bootstrap
// each row's replicates after them. Throws core::InvalidInput when settings, range or
// restarts are wrong.
IpctScanResult scan_ipct(const core::TwinDataSet& data, const core::InversionSettings& settings, const IpctRange& range,
                   int jobs = 0, const BootstrapSettings* bootstrap = nullptr, int restarts = 1);

}  // namespace tavrin::analyses
