#include "api/analyses_record.h"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "analyses/bootstrap.h"
#include "analyses/dynamic_analysis.h"
#include "analyses/gauge_bootstrap.h"
#include "analyses/strain_gauge.h"
#include "analyses/twin_density.h"
#include "analyses/ipct_scan.h"
#include "analyses/likelihood_fit.h"
#include "analyses/likelihood_mixture.h"
#include "analyses/mixture_bootstrap.h"
#include "analyses/restarts.h"
#include "analyses/two_tensor_bootstrap.h"
#include "analyses/two_tensors.h"
#include "api/gauges_record.h"
#include "api/record_builder.h"

namespace tavrin::api {

namespace {

Interval interval(const analyses::Interval& i) { return Interval{i.low, i.high}; }

Cones cones(const analyses::Cone& c) { return Cones{c.half_angle68_deg, c.half_angle95_deg}; }

// The spread of replicates, of the classic fit (analyses::BootstrapResult) or of the
// likelihood's (analyses::BootstrapResult), which hold the same figures.
template <class Replicates>
Uncertainty uncertainty(const Replicates& b, std::int64_t seed) {
  Uncertainty u;
  u.replicates = b.replicates;
  u.failed = b.failed;
  u.seed = seed;
  for (const core::PrincipalAxes& axes : b.replicate_axes) {
    for (int k = 0; k < 3; ++k) {
      const core::AxisOrientation o = core::orientation(axes[k]);
      u.replicate_axes[k].push_back(Direction{o.azimuth_deg, o.plunge_deg});
    }
  }
  for (int k = 0; k < 3; ++k) u.cones[k] = cones(b.cones[k]);
  u.cone_method = b.cone_method == analyses::ConeMethod::WiderOfGrainAndModel ? "grain and model bootstrap"
                                                                                : "grain bootstrap";
  u.ratio_68 = interval(b.ratio68);
  u.ratio_95 = interval(b.ratio95);
  u.threshold_68 = interval(b.threshold68);
  u.threshold_95 = interval(b.threshold95);
  return u;
}

TensorCountVerdict tensor_count(const analyses::CountVerdict& v) {
  TensorCountVerdict t;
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
TensorCountVerdict tensor_count(const analyses::LikelihoodTensors& t, int planes) {
  TensorCountVerdict c;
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
Solution likelihood_solution(const core::Solution& s, double misclassified, double spread) {
  Solution out = record_solution(s);
  out.misclassified_fraction = misclassified;
  out.threshold_spread = spread;
  return out;
}

// The rows of every plane under a tensor fitted to part of the data: explained when
// twinned at or above its threshold, or untwinned below it.
std::vector<PlaneRow> rows_under(const core::TwinDataSet& data, const analyses::TensorFit& fit) {
  std::vector<PlaneRow> rows = record_planes(data, fit.solution);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool above = !(fit.shear[i] < fit.solution.threshold);
    rows[i].stress.explained = rows[i].twinned ? above : !above;
  }
  return rows;
}

// A tensor an analysis offers as the result: its solution with every plane under it, a
// second tensor (each plane's stress under it in PlaneRow::second) when there are two, and
// the best trial of the search behind it when it comes from searches of its own.
struct ResultTensor {
  Solution optimized;
  std::vector<PlaneRow> planes;
  std::optional<Solution> second;
  std::optional<Solution> search;
};

// Two tensors with each plane's stress under the second beside its own.
ResultTensor tensor_pair(const Solution& first, std::vector<PlaneRow> planes, const Solution& second,
                         const std::vector<PlaneRow>& second_planes) {
  for (std::size_t i = 0; i < planes.size(); ++i) planes[i].second = second_planes[i].stress;
  return ResultTensor{first, std::move(planes), second, std::nullopt};
}

// The ipct that everything after the scan runs at: the run's own, or under ipct_auto the
// scan's recommended row's, with that row's replicates when it made a bootstrap.
struct ChosenIpct {
  core::InversionSettings settings;
  std::optional<analyses::BootstrapResult> spread;
};

// The ipct scan, when one is asked for (ipct_auto asks for the default range): its block,
// and under ipct_auto the ipct it chose (settings.ipct_chosen).
ChosenIpct scan_block(const core::TwinDataSet& data, const core::InversionSettings& settings, const Settings& cl,
                      const analyses::BootstrapSettings* resampling, Result& result) {
  ChosenIpct chosen{settings, std::nullopt};
  std::optional<IpctScanRange> scan_range = cl.ipct_scan;
  if (!scan_range && cl.ipct_auto) scan_range = kDefaultIpctScan;
  if (!scan_range) return chosen;
  const analyses::IpctRange range{scan_range->low, scan_range->high, scan_range->step};
  const analyses::IpctScanResult scan = analyses::scan_ipct(data, settings, range, cl.jobs, resampling, cl.restarts);
  IpctScan block;
  for (const analyses::ScanRow& row : scan.rows) {
    IpctScanRow r;
    r.ipct = row.ipct;
    r.solution = record_solution(row.optimized);
    if (row.spread) {
      const auto& c = row.spread->cones;
      r.cones = std::array<Cones, 3>{cones(c[0]), cones(c[1]), cones(c[2])};
    }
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
    chosen.settings.ipct = scan.recommended_ipct();
    result.settings.ipct_chosen = chosen.settings.ipct;
    chosen.spread = scan.rows[scan.recommended].spread;
  }
  result.ipct_scan = block;
  return chosen;
}

// Restarts, when more than one search is asked for or ipct_auto chose an ipct: the best of
// them (under ipct_auto the same searches as the chosen row's, the same seeds and the same
// rule for the best, so the row's own tensor), and the restarts block when asked for.
std::optional<core::InversionResult> restarts_block(const core::TwinDataSet& data, const ChosenIpct& chosen,
                                                    const Settings& cl, Result& result) {
  if (!(cl.restarts > 1 || result.settings.ipct_chosen)) return std::nullopt;
  analyses::RestartsResult r = analyses::run_restarts(data, chosen.settings, cl.restarts, cl.jobs);
  if (cl.restarts > 1) {
    Restarts block;
    block.count = static_cast<int>(r.solutions.size());
    block.close = r.close;
    block.best_index = r.best_index;
    block.best_seed = r.seeds[static_cast<std::size_t>(r.best_index)];
    for (const core::Solution& s : r.solutions) block.misfits.push_back(s.misfit);
    result.restarts = block;
  }
  return std::move(r.best);
}

// The likelihood method with one tensor or two (tensors 2 or auto): the mixture of two
// components started from the separation's pairs, and the information criterion. Its
// bootstrap refits the mixture on each replicate. Fills the method, the likelihood and
// tensor count blocks and the bootstraps; returns its tensor, or its pair.
ResultTensor likelihood_tensors_block(const core::TwinDataSet& data, const ChosenIpct& chosen,
                                      const Solution& classic, const Settings& cl,
                                      const analyses::BootstrapSettings* resampling, Result& result) {
  const auto count = cl.tensors == TensorCount::Two ? analyses::TensorsWanted::Two : analyses::TensorsWanted::Automatic;
  const analyses::LikelihoodTensors t = analyses::likelihood_tensors(data, chosen.settings, count, cl.jobs);
  LikelihoodFit block;
  block.classic = classic;
  result.method = "likelihood";
  result.tensor_count = tensor_count(t, data.size());
  ResultTensor tensor;
  if (t.tensors == 2) {
    const analyses::MixtureFit& m = analyses::better_mixture(t);
    const double eps = m.parameters.misclassified;
    block.log_likelihood = m.log_likelihood;
    tensor = tensor_pair(likelihood_solution(m.solutions[0], eps, m.parameters.tensors[0].spread),
                         record_planes(data, m.solutions[0]),
                         likelihood_solution(m.solutions[1], eps, m.parameters.tensors[1].spread),
                         record_planes(data, m.solutions[1]));
    if (resampling) {
      const std::array<analyses::BootstrapResult, 2> b = analyses::bootstrap_mixture(data, m, *resampling);
      result.uncertainty = uncertainty(b[0], resampling->seed);
      result.second_uncertainty = uncertainty(b[1], resampling->seed);
    }
  } else {
    block.log_likelihood = t.single.log_likelihood;
    tensor.optimized =
        likelihood_solution(t.single.solution, t.single.parameters.misclassified, t.single.parameters.spread);
    tensor.planes = record_planes(data, t.single.solution);
    if (resampling) {
      result.uncertainty = uncertainty(
          analyses::likelihood_bootstrap(data, t.single, *resampling),
          resampling->seed);
    }
  }
  result.likelihood = block;
  return tensor;
}

// The likelihood method with one tensor, started from the classic estimate (at the run's
// own ipct). Its bootstrap refits the likelihood on each replicate; the classic one is not
// run. Fills the method and likelihood blocks and the bootstrap; returns its tensor.
ResultTensor likelihood_fit_block(const core::TwinDataSet& data, const core::InversionSettings& settings,
                                  const core::Solution& estimate, const Solution& classic, const Settings& cl,
                                  const analyses::BootstrapSettings* resampling, Result& result) {
  const analyses::LikelihoodFitResult fit =
      analyses::fit_likelihood(data, analyses::likelihood_starts(data, settings, estimate, cl.jobs), cl.jobs);
  LikelihoodFit block;
  block.log_likelihood = fit.log_likelihood;
  block.classic = classic;
  result.method = "likelihood";
  result.likelihood = block;
  ResultTensor tensor;
  tensor.optimized = likelihood_solution(fit.solution, fit.parameters.misclassified, fit.parameters.spread);
  tensor.planes = record_planes(data, fit.solution);
  if (resampling) {
    result.uncertainty = uncertainty(
        analyses::likelihood_bootstrap(data, fit, *resampling), resampling->seed);
  }
  return tensor;
}

// The classic bootstrap of one tensor: the chosen row's replicates when the scan made
// them (they already are the bootstrap of the result), else replicates about estimate.
Uncertainty classic_bootstrap(const core::TwinDataSet& data, const ChosenIpct& chosen, const core::Solution& estimate,
                              const analyses::BootstrapSettings& resampling) {
  const analyses::BootstrapResult b =
      chosen.spread ? *chosen.spread : analyses::bootstrap(data, chosen.settings, estimate.tensor, resampling);
  return uncertainty(b, resampling.seed);
}

// Two tensors by the classic method (tensors 2 or auto): the tensor count verdict, and
// each tensor's cones from replicates separated again; with one tensor found, the
// one-tensor bootstrap of the result. Returns the pair when the data separated two.
std::optional<ResultTensor> two_tensors_block(const core::TwinDataSet& data, const ChosenIpct& chosen,
                                              const core::Solution& estimate, const Settings& cl,
                                              const analyses::BootstrapSettings* resampling, Result& result) {
  const auto count = cl.tensors == TensorCount::Two ? analyses::TensorsWanted::Two : analyses::TensorsWanted::Automatic;
  const analyses::TensorsResult t = analyses::separate_tensors(data, chosen.settings, count, cl.jobs);
  if (t.verdict) result.tensor_count = tensor_count(*t.verdict);
  std::optional<ResultTensor> pair;
  if (t.tensors.size() == 2) {
    pair = tensor_pair(record_solution(t.tensors[0].solution), rows_under(data, t.tensors[0]),
                       record_solution(t.tensors[1].solution), rows_under(data, t.tensors[1]));
  }
  if (resampling) {
    if (t.tensors.size() == 2) {
      const std::array<analyses::BootstrapResult, 2> b =
          analyses::bootstrap_two_tensors(data, chosen.settings, t, *resampling);
      result.uncertainty = uncertainty(b[0], resampling->seed);
      result.second_uncertainty = uncertainty(b[1], resampling->seed);
    } else {
      result.uncertainty = classic_bootstrap(data, chosen, estimate, *resampling);
    }
  }
  return pair;
}

// The gauges, when asked for: the dynamic analysis of the twinned planes (with cones over
// the same replicates of the grains as the inversion's, under a bootstrap), and the rows
// of the side-by-side table, each gauge the data cannot feed with its reason. The angles
// to the result's axes are derived once the result's tensor is chosen (compare_gauges).
void gauges_block(const core::TwinDataSet& data, const analyses::BootstrapSettings* resampling, Result& result) {
  Gauges block;
  if (data.twinned_count() > 0) {
    const analyses::DynamicAnalysis d = analyses::dynamic_analysis(data);
    std::optional<analyses::BootstrapResult> spread;
    if (resampling) spread = analyses::dynamic_analysis_bootstrap(data, *resampling, d);
    block.dynamic_analysis = dynamic_analysis_record(d, spread ? &*spread : nullptr);
  }
  std::string strain_reason = "no lamella thickness column", density_reason = "no twin count column";
  bool widths = false, traverses = false;
  for (int i = 0; i < data.size(); ++i) {
    widths = widths || data.measures(i).grain_width_um > 0;
    traverses = traverses || data.measures(i).traverse_mm > 0;
  }
  if (widths) {
    try {
      const analyses::StrainGauge g = analyses::strain_gauge(data, analyses::kEtwinShear);
      std::optional<analyses::BootstrapResult> spread;
      if (resampling) spread = analyses::strain_gauge_bootstrap(data, *resampling, g);
      block.strain_gauge = strain_gauge_record(g, analyses::kEtwinShear, spread ? &*spread : nullptr);
    } catch (const core::InvalidInput& e) {
      strain_reason = e.what();
    }
  }
  if (traverses) block.twin_density = twin_density_record(analyses::twin_density(data));
  block.side_by_side = gauge_rows(block, strain_reason, density_reason);
  result.gauges = block;
}

// The offered tensor becomes the result's, with its planes (and its pair and search, when it has them).
void take(Result& result, const ResultTensor& tensor) {
  if (tensor.search) result.search = *tensor.search;
  result.optimized = tensor.optimized;
  result.planes = tensor.planes;
  if (tensor.second) result.second_tensor = tensor.second;
}

// Which tensor is the result. The inversion's own optimized tensor (which result holds
// when the analyses begin) is replaced, in this order, by each of these that ran:
// 1. the best of the restarts (under ipct_auto the recommended row's searches, so that
//    row's tensor); it alone replaces the search's best trial too;
// 2. the likelihood method's fit, or its mixture's pair when it separated two (the
//    classic tensor, 1's or the inversion's own, stays beside it in the likelihood block);
// 3. the classic method's pair of two tensors, when the data separated two.
// A later one wins. 2 and 3 never both run (a run has one method); both start from, or
// fall back on, the tensor of 1.
void choose_result_tensor(Result& result, const std::optional<ResultTensor>& restarts,
                          const std::optional<ResultTensor>& likelihood, const std::optional<ResultTensor>& pair) {
  for (const std::optional<ResultTensor>* offer : {&restarts, &likelihood, &pair}) {
    if (*offer) take(result, **offer);
  }
}

}  // namespace

void run_analyses(const core::TwinDataSet& data, const core::InversionSettings& settings, const core::Solution& own,
                  const Settings& cl, Result& result) {
  if (!cl.asks_for_analyses()) return;
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  std::optional<analyses::BootstrapSettings> resampling;
  if (cl.bootstrap > 0) {
    resampling = analyses::BootstrapSettings{cl.bootstrap, cl.bootstrap_seed.value_or(settings.seed), cl.jobs};
  }
  const analyses::BootstrapSettings* const bootstrap = resampling ? &*resampling : nullptr;
  const bool classic_method = cl.method == Method::Classic;

  // The scan comes first: under ipct_auto its recommended row sets the ipct of everything after it.
  const ChosenIpct chosen = scan_block(data, settings, cl, bootstrap, result);

  // The classic estimate that the later blocks start from or centre on.
  const std::optional<core::InversionResult> best = restarts_block(data, chosen, cl, result);
  const core::Solution& estimate = best ? best->optimized : own;
  std::optional<ResultTensor> restarted;
  if (best) {
    restarted = ResultTensor{record_solution(best->optimized), record_planes(data, best->optimized), std::nullopt,
                             record_solution(best->search)};
  }

  std::optional<ResultTensor> likelihood;
  if (!classic_method && cl.tensors != TensorCount::One) {
    likelihood = likelihood_tensors_block(data, chosen, record_solution(estimate), cl, bootstrap, result);
  } else if (!classic_method) {
    likelihood = likelihood_fit_block(data, settings, estimate, record_solution(estimate), cl, bootstrap, result);
  }

  if (resampling && classic_method && cl.tensors == TensorCount::One) {
    result.uncertainty = classic_bootstrap(data, chosen, estimate, *resampling);
  }

  std::optional<ResultTensor> pair;
  if (classic_method && cl.tensors != TensorCount::One) {
    pair = two_tensors_block(data, chosen, estimate, cl, bootstrap, result);
  }

  if (cl.gauges) gauges_block(data, bootstrap, result);

  choose_result_tensor(result, restarted, likelihood, pair);
}

}  // namespace tavrin::api
