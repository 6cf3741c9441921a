#include "api/analyses_record.h"

#include "analyses/bootstrap.h"
#include "analyses/ipct_scan.h"
#include "analyses/restarts.h"
#include "analyses/two_tensors.h"
#include "api/record_builder.h"

namespace tavrin::api {

namespace {

outputs::Interval interval(const analyses::Interval& i) { return outputs::Interval{i.low, i.high}; }

outputs::Cones cones(const analyses::Cone& c) { return outputs::Cones{c.half_angle68_deg, c.half_angle95_deg}; }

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

outputs::TensorCount tensor_count(const analyses::CountVerdict& v) {
  outputs::TensorCount t;
  t.tensors = v.tensors;
  t.model = v.model == analyses::EventsModel::SharedGrains ? "shared grains" : "populations";
  t.planes = v.planes;
  t.unexplained_one = v.unexplained_one;
  const bool shared = v.model == analyses::EventsModel::SharedGrains;
  t.unexplained_two = shared ? v.unexplained_shared : v.unexplained_populations;
  t.score_one = v.score_one;
  t.score_two = shared ? v.score_shared : v.score_populations;
  t.statement = v.statement;
  return t;
}

// The rows of every plane under a tensor fitted to part of the data: explained when
// twinned at or above its threshold, or untwinned below it.
std::vector<outputs::PlaneRow> rows_under(const core::TwinDataSet& data, const analyses::TensorFit& fit) {
  std::vector<outputs::PlaneRow> rows = record_planes(data, fit.solution);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool above = !(fit.shear[i] < fit.solution.threshold);
    rows[i].stress.explained = rows[i].twinned ? above : !above;
  }
  return rows;
}

}  // namespace

bool wants_analysis(const Settings& s) {
  return s.bootstrap > 0 || s.ipct_scan.has_value() || s.restarts > 1 || s.tensors != TensorCount::One;
}

void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& settings, const core::Solution& own,
                  const Settings& cl, outputs::RunRecord& record) {
  if (!wants_analysis(cl)) return;
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  core::Solution estimate = own;

  if (cl.restarts > 1) {
    const analyses::RestartsResult r = analyses::run_restarts(data, settings, cl.restarts, cl.jobs);
    outputs::Restarts block;
    block.count = static_cast<int>(r.solutions.size());
    block.close = r.close;
    block.best_index = r.best_index;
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
    resampling = analyses::BootstrapSettings{cl.bootstrap, cl.bootstrap_seed.value_or(settings.seed), cl.jobs};
    const analyses::BootstrapResult b = analyses::bootstrap(data, settings, estimate.tensor, *resampling);
    record.uncertainty = uncertainty(b, resampling->seed);
  }

  if (cl.tensors != TensorCount::One) {
    const auto count = cl.tensors == TensorCount::Two ? analyses::TensorCount::Two : analyses::TensorCount::Automatic;
    const analyses::TensorsResult t = analyses::separate_tensors(data, settings, count, cl.jobs);
    if (t.verdict) record.tensor_count = tensor_count(*t.verdict);
    if (t.tensors.size() == 2) {
      record.optimized = record_solution(t.tensors[0].solution);
      record.second_tensor = record_solution(t.tensors[1].solution);
      record.planes = rows_under(data, t.tensors[0]);
      const std::vector<outputs::PlaneRow> second = rows_under(data, t.tensors[1]);
      for (std::size_t i = 0; i < record.planes.size(); ++i) record.planes[i].second = second[i].stress;
    }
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
    if (!scan.rows.empty()) block.recommended = scan.recommended_ipct();
    block.criterion = analyses::kIpctCriterion;
    record.ipct_scan = block;
  }
}

}  // namespace tavrin::api
