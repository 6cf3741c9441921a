/*
 * Runs the optional analyses the command line asks for once the run's own solution exists, and
 * writes their results into the run record. Restarts come first: when more than one is asked for,
 * the best restart replaces the record's search, optimized solution and planes, and it becomes the
 * estimate the bootstrap resamples around. The bootstrap settings, once built, are also handed to
 * the ipct scan so that its rows can carry spread cones.
 */
#include "app/analyses_run.h"

#include "analyses/bootstrap.h"
#include "analyses/ipct_scan.h"
#include "analyses/restarts.h"
#include "app/run_record_builder.h"

namespace tavrin::app {

namespace {

outputs::Interval interval(const analyses::Interval& i) { return outputs::Interval{i.low, i.high}; }

outputs::Cones cones(const analyses::Cone& c) { return outputs::Cones{c.half_angle68_deg, c.half_angle95_deg}; }

// Each replicate's three principal axes are split into three per-axis lists of azimuth and plunge,
// so replicate_axes[k] holds one direction per replicate, in replicate order.
outputs::Uncertainty uncertainty(const analyses::BootstrapResult& b, std::int64_t seed) {
  outputs::Uncertainty u;
  u.replicates = b.replicates;
  u.failed = b.failed;
  u.seed = seed;
  for (const core::PrincipalAxes& axes : b.replicate_axes) {
    for (int k = 0; k < 3; ++k) {
      const core::AxisOrientation o = core::orientation(axes[k]);
      u.replicate_axes[k].push_back(outputs::Direction{o.azimuth_deg, o.plunge_deg});
    }
  }
  for (int k = 0; k < 3; ++k) u.cones[k] = cones(b.cones[k]);
  u.ratio_68 = interval(b.ratio68);
  u.ratio_95 = interval(b.ratio95);
  u.threshold_68 = interval(b.threshold68);
  u.threshold_95 = interval(b.threshold95);
  return u;
}

}  // namespace

void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& settings, const core::Solution& own,
                  const CommandLine& cl, outputs::RunRecord& record) {
  // The record is left untouched when no analysis is asked for; the settings are checked only
  // after that, so an invalid setting throws InvalidInput only when analyses would run.
  if (!cl.wants_analysis()) return;
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  core::Solution estimate = own;

  if (cl.restarts > 1) {
    const analyses::RestartsResult r = analyses::run_restarts(data, settings, cl.restarts, cl.jobs);
    outputs::Restarts block;
    block.count = static_cast<int>(r.solutions.size());
    block.close = r.close;
    block.best_index = r.best_index;
    // best_index indexes seeds as well as solutions, so the seed reported belongs to the chosen
    // solution.
    block.best_seed = r.seeds[static_cast<std::size_t>(r.best_index)];
    for (const core::Solution& s : r.solutions) block.misfits.push_back(s.misfit);
    record.restarts = block;
    record.search = record_solution(r.best.search);
    record.optimized = record_solution(r.best.optimized);
    record.planes = record_planes(data, r.best.optimized);
    estimate = r.best.optimized;
  }

  std::optional<analyses::BootstrapSettings> resampling;
  if (cl.bootstrap > 0) {
    // Without a bootstrap seed on the command line, the run's own seed is used.
    resampling = analyses::BootstrapSettings{cl.bootstrap, cl.bootstrap_seed.value_or(settings.seed), cl.jobs};
    const analyses::BootstrapResult b = analyses::bootstrap(data, settings, estimate.tensor, *resampling);
    record.uncertainty = uncertainty(b, resampling->seed);
  }

  if (cl.ipct_scan) {
    const analyses::IpctRange range{cl.ipct_scan->low, cl.ipct_scan->high, cl.ipct_scan->step};
    const analyses::IpctScan scan =
        analyses::scan_ipct(data, settings, range, cl.jobs, resampling ? &*resampling : nullptr);
    outputs::IpctScan block;
    for (const analyses::ScanRow& row : scan.rows) {
      outputs::IpctScanRow r;
      r.ipct = row.ipct;
      r.solution = record_solution(row.optimized);
      if (row.spread) r.cones = std::array<outputs::Cones, 3>{cones(row.spread->cones[0]), cones(row.spread->cones[1]),
                                                               cones(row.spread->cones[2])};
      block.rows.push_back(r);
    }
    // A scan that produced no rows leaves recommended unset.
    if (!scan.rows.empty()) block.recommended = scan.recommended_ipct();
    block.criterion = analyses::kIpctCriterion;
    record.ipct_scan = block;
  }
}

}  // namespace tavrin::app
