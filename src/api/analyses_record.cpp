#include "api/analyses_record.h"

#include <limits>

#include "analyses/bootstrap.h"
#include "analyses/ipct_scan.h"
#include "analyses/likelihood_fit.h"
#include "analyses/likelihood_mixture.h"
#include "analyses/mixture_bootstrap.h"
#include "analyses/restarts.h"
#include "analyses/two_tensor_bootstrap.h"
#include "analyses/two_tensors.h"
#include "api/record_builder.h"

namespace tavrin::api {

namespace {

outputs::Interval interval(const analyses::Interval& i) { return outputs::Interval{i.low, i.high}; }

outputs::Cones cones(const analyses::Cone& c) { return outputs::Cones{c.half_angle68_deg, c.half_angle95_deg}; }

// The spread of replicates, of the classic fit (analyses::BootstrapResult) or of the
// likelihood's (analyses::LikelihoodBootstrap), which hold the same figures.
template <class Replicates>
outputs::Uncertainty uncertainty(const Replicates& b, std::int64_t seed) {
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

// The count verdict of the likelihood: the better mixture's model, the planes left
// unexplained at the fitted thresholds, and the information scores.
outputs::TensorCount tensor_count(const analyses::LikelihoodTensors& t, int planes) {
  outputs::TensorCount c;
  c.tensors = t.tensors;
  c.model = t.model == core::MixtureModel::SharedGrains ? "shared grains" : "populations";
  c.planes = planes;
  c.unexplained_one = t.unexplained_one;
  c.unexplained_two = t.unexplained_two;
  c.score_one = t.score_single;
  c.score_two = t.shared ? analyses::better_mixture(t).score : std::numeric_limits<double>::infinity();
  c.statement = t.statement;
  return c;
}

// The report's form of a likelihood tensor with its share of misclassified planes and
// its threshold's spread.
outputs::Solution likelihood_solution(const core::Solution& s, double misclassified, double spread) {
  outputs::Solution out = record_solution(s);
  out.misclassified_fraction = misclassified;
  out.threshold_spread = spread;
  return out;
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

void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& settings, const core::Solution& own,
                  const Settings& cl, outputs::RunRecord& record) {
  if (!cl.asks_for_analyses()) return;
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  // The settings of the result: the run's own, or with --ipct auto at the chosen ipct.
  core::InversionSettings chosen = settings;
  core::Solution estimate = own;

  std::optional<analyses::BootstrapSettings> resampling;
  if (cl.bootstrap > 0) {
    resampling = analyses::BootstrapSettings{cl.bootstrap, cl.bootstrap_seed.value_or(settings.seed), cl.jobs};
  }

  // The scan comes first: with --ipct auto its recommended row sets the ipct of
  // everything after it.
  std::optional<analyses::BootstrapResult> chosen_spread;
  std::optional<IpctScanRange> scan_range = cl.ipct_scan;
  if (!scan_range && cl.ipct_auto) scan_range = kDefaultIpctScan;
  if (scan_range) {
    const analyses::IpctRange range{scan_range->low, scan_range->high, scan_range->step};
    const analyses::IpctScanResult scan =
        analyses::scan_ipct(data, settings, range, cl.jobs, resampling ? &*resampling : nullptr, cl.restarts);
    outputs::IpctScan block;
    for (const analyses::ScanRow& row : scan.rows) {
      outputs::IpctScanRow r;
      r.ipct = row.ipct;
      r.solution = record_solution(row.optimized);
      if (row.spread) r.cones = std::array<outputs::Cones, 3>{cones(row.spread->cones[0]), cones(row.spread->cones[1]),
                                                               cones(row.spread->cones[2])};
      r.twinned_below = row.twinned_below;
      r.untwinned_above = row.untwinned_above;
      r.agrees_with_neighbour = row.agrees_with_neighbour;
      block.rows.push_back(r);
    }
    if (!scan.rows.empty()) block.recommended = scan.recommended_ipct();
    block.criterion = analyses::kIpctCriterion;
    block.restarts = scan.restarts;
    if (cl.ipct_auto && !scan.rows.empty()) {
      block.is_result = true;
      chosen.ipct = scan.recommended_ipct();
      record.settings.ipct_chosen = chosen.ipct;
      chosen_spread = scan.rows[scan.recommended].spread;
    }
    record.ipct_scan = block;
  }

  if (cl.restarts > 1 || record.settings.ipct_chosen) {
    // Under --ipct auto the same searches as the chosen row's (the same seeds, the same
    // rule for the best), so the result is that row's tensor.
    const analyses::RestartsResult r = analyses::run_restarts(data, chosen, cl.restarts, cl.jobs);
    if (cl.restarts > 1) {
      outputs::Restarts block;
      block.count = static_cast<int>(r.solutions.size());
      block.close = r.close;
      block.best_index = r.best_index;
      block.best_seed = r.seeds[static_cast<std::size_t>(r.best_index)];
      for (const core::Solution& s : r.solutions) block.misfits.push_back(s.misfit);
      record.restarts = block;
    }
    record.search = record_solution(r.best.search);
    record.optimized = record_solution(r.best.optimized);
    record.planes = record_planes(data, r.best.optimized);
    estimate = r.best.optimized;
  }

  if (cl.method == Method::Likelihood && cl.tensors != TensorCount::One) {
    // One tensor or two by the likelihood: the mixture of two components started from the
    // separation's pairs, and the information criterion.
    const auto count = cl.tensors == TensorCount::Two ? analyses::TensorsWanted::Two : analyses::TensorsWanted::Automatic;
    const analyses::LikelihoodTensors t = analyses::likelihood_tensors(data, chosen, count, cl.jobs);
    outputs::LikelihoodFit block;
    block.classic = record.optimized;
    record.method = "likelihood";
    record.tensor_count = tensor_count(t, data.size());
    if (t.tensors == 2) {
      const analyses::MixtureFit& m = analyses::better_mixture(t);
      const double eps = m.parameters.misclassified;
      block.log_likelihood = m.log_likelihood;
      record.optimized = likelihood_solution(m.solutions[0], eps, m.parameters.tensors[0].spread);
      record.second_tensor = likelihood_solution(m.solutions[1], eps, m.parameters.tensors[1].spread);
      record.planes = record_planes(data, m.solutions[0]);
      const std::vector<outputs::PlaneRow> second = record_planes(data, m.solutions[1]);
      for (std::size_t i = 0; i < record.planes.size(); ++i) record.planes[i].second = second[i].stress;
      if (resampling) {
        const std::array<analyses::BootstrapResult, 2> b = analyses::bootstrap_mixture(data, m, *resampling);
        record.uncertainty = uncertainty(b[0], resampling->seed);
        record.second_uncertainty = uncertainty(b[1], resampling->seed);
      }
    } else {
      block.log_likelihood = t.single.log_likelihood;
      record.optimized =
          likelihood_solution(t.single.solution, t.single.parameters.misclassified, t.single.parameters.spread);
      record.planes = record_planes(data, t.single.solution);
      if (resampling) {
        record.uncertainty = uncertainty(
            analyses::likelihood_bootstrap(data, t.single.parameters, *resampling, t.single.start_maxima),
            resampling->seed);
      }
    }
    record.likelihood = block;
  } else if (cl.method == Method::Likelihood) {
    const analyses::LikelihoodFitResult fit =
        analyses::fit_likelihood(data, analyses::likelihood_starts(data, settings, estimate, cl.jobs), cl.jobs);
    outputs::LikelihoodFit block;
    block.log_likelihood = fit.log_likelihood;
    block.classic = record.optimized;
    record.method = "likelihood";
    record.likelihood = block;
    record.optimized = record_solution(fit.solution);
    record.optimized.misclassified_fraction = fit.parameters.misclassified;
    record.optimized.threshold_spread = fit.parameters.spread;
    record.planes = record_planes(data, fit.solution);
    // Its bootstrap refits the likelihood on each replicate; the classic one is not run.
    if (resampling) {
      record.uncertainty = uncertainty(
          analyses::likelihood_bootstrap(data, fit.parameters, *resampling, fit.start_maxima), resampling->seed);
    }
  }

  if (resampling && cl.tensors == TensorCount::One && cl.method == Method::Classic) {
    // The chosen row's replicates already are the bootstrap of the result.
    const analyses::BootstrapResult b =
        chosen_spread ? *chosen_spread : analyses::bootstrap(data, chosen, estimate.tensor, *resampling);
    record.uncertainty = uncertainty(b, resampling->seed);
  }

  if (cl.tensors != TensorCount::One && cl.method == Method::Classic) {
    const auto count = cl.tensors == TensorCount::Two ? analyses::TensorsWanted::Two : analyses::TensorsWanted::Automatic;
    const analyses::TensorsResult t = analyses::separate_tensors(data, chosen, count, cl.jobs);
    if (t.verdict) record.tensor_count = tensor_count(*t.verdict);
    if (t.tensors.size() == 2) {
      record.optimized = record_solution(t.tensors[0].solution);
      record.second_tensor = record_solution(t.tensors[1].solution);
      record.planes = rows_under(data, t.tensors[0]);
      const std::vector<outputs::PlaneRow> second = rows_under(data, t.tensors[1]);
      for (std::size_t i = 0; i < record.planes.size(); ++i) record.planes[i].second = second[i].stress;
    }
    if (resampling) {
      // Each tensor's cones come from replicates separated again; with one tensor found,
      // the one-tensor bootstrap of the result.
      if (t.tensors.size() == 2) {
        const std::array<analyses::BootstrapResult, 2> b =
            analyses::bootstrap_two_tensors(data, chosen, t, *resampling);
        record.uncertainty = uncertainty(b[0], resampling->seed);
        record.second_uncertainty = uncertainty(b[1], resampling->seed);
      } else {
        const analyses::BootstrapResult b =
            chosen_spread ? *chosen_spread : analyses::bootstrap(data, chosen, estimate.tensor, *resampling);
        record.uncertainty = uncertainty(b, resampling->seed);
      }
    }
  }
}

}  // namespace tavrin::api
