// The mixture of two likelihood components: its descent, its starts and the criterion.
//
// The numbers the descent moves (the order of core::MixtureNumber): per tensor k, from
// 6 k, a turn w_k (radians, geographic frame) of the start's axes by Rodrigues' rotation,
// R_k, tau_c,k and log w_k; then u = logit(2 eps); then, with populations, v = logit(pi).
// As in the one-tensor fit, the turns are re-centred on every point the descent moves
// to, R is held within 0 .. 1 and the other numbers within wide bounds by a steep
// penalty outside, and eps and pi stay within their ranges through their logits.
#include "analyses/likelihood_mixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analyses/axial_statistics.h"
#include "analyses/bounded_parameters.h"
#include "analyses/count_statement.h"
#include "analyses/quasi_newton.h"
#include "analyses/seeding.h"
#include "core/elementary_functions.h"
#include "core/misfit.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

constexpr int kDim = core::kMixtureNumbers;
using Point = std::array<double, kDim>;
using Pair = std::array<Axes, 2>;

constexpr double kWeightLimit = 8.0;  // pi within about 0.0003 .. 0.9997
constexpr int kMaxIterations = 300;
// The separation's other starts first climb this many steps; only the kRefined highest
// then climb to the end. They lead to a handful of maxima, and a start that is behind
// after the first steps seldom overtakes: the screen costs a seventh of full climbs.
constexpr int kScreenIterations = 40;
constexpr std::size_t kRefined = 4;
// Starting pairs closer than this (degrees, every axis) are one start.
constexpr double kSamePairDeg = 2.0;
// A tensor inverted on fewer twinned planes than this explains nothing worth a start.
constexpr int kFewestResidualTwinned = 4;

// The free numbers the criterion counts.
constexpr int kNumbersOne = 7;
constexpr int kNumbersShared = 13;
constexpr int kNumbersPopulations = 14;

struct Decoded {
  core::MixtureParameters p;
  double penalty = 0.0;
  Point slope{};
  std::array<bool, kDim> inside{};
};

Decoded decode(const Pair& base, const Point& x) {
  Decoded d;
  for (int k = 0; k < 2; ++k) {
    const int o = 6 * k;
    core::LikelihoodParameters& t = d.p.tensors[static_cast<std::size_t>(k)];
    t.axes = turned(base[static_cast<std::size_t>(k)], x[o], x[o + 1], x[o + 2]);
    d.inside[o] = d.inside[o + 1] = d.inside[o + 2] = true;
    t.ratio = clamped(x[o + 3], 0.0, 1.0, d.penalty, d.slope[o + 3], d.inside[o + 3]);
    t.threshold = clamped(x[o + 4], -kThresholdLimit, kThresholdLimit, d.penalty, d.slope[o + 4], d.inside[o + 4]);
    t.spread = core::elementary::exp(
        clamped(x[o + 5], kMinLogSpread, kMaxLogSpread, d.penalty, d.slope[o + 5], d.inside[o + 5]));
  }
  const int u = core::kMixtureMisclassified, v = core::kMixtureWeight;
  d.p.misclassified = 0.5 / (1.0 + core::elementary::exp(-clamped(x[u], -kLogitLimit, kLogitLimit, d.penalty,
                                                                   d.slope[u], d.inside[u])));
  d.p.weight = 1.0 / (1.0 + core::elementary::exp(-clamped(x[v], -kWeightLimit, kWeightLimit, d.penalty, d.slope[v],
                                                            d.inside[v])));
  return d;
}

Point encode(const core::MixtureParameters& p) {
  Point x{};
  for (int k = 0; k < 2; ++k) {
    const core::LikelihoodParameters& t = p.tensors[static_cast<std::size_t>(k)];
    x[6 * k + 3] = t.ratio;
    x[6 * k + 4] = t.threshold;
    x[6 * k + 5] = core::elementary::log(t.spread);
  }
  const double e = std::clamp(p.misclassified, 1.0e-9, 0.5 - 1.0e-9);
  x[core::kMixtureMisclassified] = core::elementary::log(2.0 * e / (1.0 - 2.0 * e));
  const double w = std::clamp(p.weight, 1.0e-3, 1.0 - 1.0e-3);
  x[core::kMixtureWeight] = core::elementary::log(w / (1.0 - w));
  return x;
}

// Minus the log-likelihood, with the prior on each spread and the penalty of the bounds,
// and its gradient (the turns' parts taken as if they were 0, the descent re-centring).
// With both events on every grain the share pi is not a number of the model: its rate
// is 0 and it never moves.
double cost(const core::TwinMixtureLikelihood& likelihood, const Pair& base, const Point& x, Point& gradient) {
  const Decoded d = decode(base, x);
  core::MixtureGradient g;
  double value = -likelihood.log_likelihood(d.p, g) + d.penalty;
  for (int i = 0; i < kDim; ++i) gradient[i] = (d.inside[i] ? -g[i] : 0.0) + d.slope[i];
  for (int k = 0; k < 2; ++k) {
    const double spread = d.p.tensors[static_cast<std::size_t>(k)].spread;
    const double prior = spread_prior(core::elementary::log(spread));  // (w0 / w)^2
    value += prior;
    if (d.inside[6 * k + 5]) gradient[6 * k + 5] += -2.0 * prior;
  }
  if (likelihood.model() == core::MixtureModel::SharedGrains) gradient[core::kMixtureWeight] = 0.0;
  return value;
}

using Descent = QuasiNewtonResult<kDim, Pair>;

// The descent of quasi_newton.h from x about the pair's axes base, max_steps at most.
// It runs without the kink stop: the mixture's climbs were tuned with every step they
// could take.
Descent descend(const core::TwinMixtureLikelihood& likelihood, const Pair& base, const Point& x, int max_steps) {
  return quasi_newton(
      base, x, [&](const Pair& b, const Point& p, Point& gradient) { return cost(likelihood, b, p, gradient); },
      [](Pair& b, Point& p) {
        const Decoded at = decode(b, p);
        b = {at.p.tensors[0].axes, at.p.tensors[1].axes};
        for (int k = 0; k < 2; ++k) p[6 * k] = p[6 * k + 1] = p[6 * k + 2] = 0.0;
      },
      QuasiNewtonOptions{max_steps, false});
}

struct StartFit {
  core::MixtureParameters parameters;
  double log_likelihood = -std::numeric_limits<double>::infinity();
  double log_posterior = -std::numeric_limits<double>::infinity();
};

// The point a climb starts from: a pair of tensors (axes, R and threshold), each spread
// twice the prior's floor, eps 0.05, even shares; as a descent that has not moved.
Descent start_of(const std::array<core::Solution, 2>& start) {
  core::MixtureParameters p;
  for (int k = 0; k < 2; ++k) {
    const core::Solution& s = start[static_cast<std::size_t>(k)];
    core::LikelihoodParameters& t = p.tensors[static_cast<std::size_t>(k)];
    t.axes = core::axes_of(s.tensor);
    t.ratio = std::clamp(static_cast<double>(s.tensor.x[3]), 0.0, 1.0);
    if (!std::isfinite(t.ratio)) t.ratio = 0.5;
    t.threshold = std::isfinite(s.threshold) ? std::clamp(static_cast<double>(s.threshold), -0.5, 0.5) : 0.25;
    t.spread = 0.016;
  }
  p.misclassified = 0.05;
  p.weight = 0.5;
  Descent d;
  d.base = {p.tensors[0].axes, p.tensors[1].axes};
  d.x = encode(p);
  return d;
}

// The climb to the end, then once more with the curvature learnt afresh: along the
// ridges where tau_c and w trade against each other the first estimate of the curvature
// stalls short of the top, and the scores of one and two tensors can lie that close.
StartFit finish(const core::TwinMixtureLikelihood& likelihood, const Descent& screened) {
  const Descent first = descend(likelihood, screened.base, screened.x, kMaxIterations);
  const Descent d = descend(likelihood, first.base, first.x, kMaxIterations);
  StartFit fit;
  fit.parameters = decode(d.base, d.x).p;
  fit.log_likelihood = likelihood.log_likelihood(fit.parameters);
  fit.log_posterior = fit.log_likelihood;
  for (const core::LikelihoodParameters& t : fit.parameters.tensors)
    fit.log_posterior -= spread_prior(core::elementary::log(t.spread));
  return fit;
}

// The core's form of one tensor of the mixture: Euler angles and R, tau_c, and the
// misfit and rank under it from the single-precision shear stresses.
core::Solution solution_of(const core::TwinDataSet& data, const core::LikelihoodParameters& t) {
  core::Solution s;
  s.tensor = core::parameters_of(t.axes, t.ratio);
  s.threshold = static_cast<float>(t.threshold);
  const core::MisfitEvaluator evaluator(data, 0);
  std::vector<float> shear(static_cast<std::size_t>(data.size()) + core::TwinDataSet::kRowPadding);
  evaluator.shear_stresses(s.tensor, shear.data());
  for (int i = 0; i < data.size(); ++i) {
    if (!(shear[static_cast<std::size_t>(i)] < s.threshold)) {
      ++s.rank;
      if (!data.twinned(i)) s.misfit += shear[static_cast<std::size_t>(i)] - s.threshold;
    }
  }
  return s;
}

int twinned_above(const core::TwinLikelihood& planes, const core::LikelihoodParameters& t) {
  int count = 0;
  for (int i = 0; i < planes.size(); ++i)
    if (planes.twinned(i) && planes.shear_stress(t, i) >= t.threshold) ++count;
  return count;
}

// Planes left unexplained at the fitted thresholds (see LikelihoodTensors).
int unexplained_one(const core::TwinLikelihood& planes, const core::LikelihoodParameters& t) {
  int count = 0;
  for (int i = 0; i < planes.size(); ++i) count += planes.twinned(i) != (planes.shear_stress(t, i) >= t.threshold);
  return count;
}

int unexplained_two(const core::TwinLikelihood& planes, const MixtureFit& m) {
  const auto above = [&](int k, int i) {
    const core::LikelihoodParameters& t = m.parameters.tensors[static_cast<std::size_t>(k)];
    return planes.shear_stress(t, i) >= t.threshold;
  };
  if (m.model == core::MixtureModel::SharedGrains) {
    int count = 0;
    for (int i = 0; i < planes.size(); ++i) count += planes.twinned(i) != (above(0, i) || above(1, i));
    return count;
  }
  std::vector<std::array<int, 2>> by_grain(static_cast<std::size_t>(planes.grain_count()), {0, 0});
  for (int i = 0; i < planes.size(); ++i)
    for (int k = 0; k < 2; ++k)
      by_grain[static_cast<std::size_t>(planes.grain_index(i))][static_cast<std::size_t>(k)] +=
          planes.twinned(i) != above(k, i);
  int count = 0;
  for (const auto& g : by_grain) count += std::min(g[0], g[1]);
  return count;
}

// Two starting pairs whose tensors lie, in either order, within kSamePairDeg of each other
// (sigma 1 and sigma 3) end in the same maximum: the second is not fitted.
bool same_pair(const std::array<core::Solution, 2>& p, const std::array<core::Solution, 2>& q) {
  const auto close = [](const core::Solution& a, const core::Solution& b) {
    const core::PrincipalAxes x = core::principal_axes(a.tensor), y = core::principal_axes(b.tensor);
    return axial_angle_deg(x[0], y[0]) < kSamePairDeg && axial_angle_deg(x[2], y[2]) < kSamePairDeg;
  };
  return (close(p[0], q[0]) && close(p[1], q[1])) || (close(p[0], q[1]) && close(p[1], q[0]));
}

}  // namespace

double information_score(double log_likelihood, int numbers, int n) {
  return -2.0 * log_likelihood + numbers * core::elementary::log(static_cast<double>(std::max(1, n)));
}

MixtureFit fit_mixture(const core::TwinDataSet& data, core::MixtureModel model,
                       const std::vector<std::array<core::Solution, 2>>& starts, int jobs, std::size_t leading) {
  if (data.empty()) throw core::InvalidInput("The likelihood needs at least one plane");
  if (starts.empty()) throw core::InvalidInput("The mixture needs at least one pair of starting tensors");
  const core::TwinMixtureLikelihood likelihood(data, model);
  const int threads = jobs <= 0 ? core::available_cores() : jobs;
  // The leading starts are not screened: they climb to the end from where they are.
  std::vector<Descent> screened(starts.size());
  core::begin_units(core::Stage::Tensors, static_cast<int>(starts.size()));
  core::parallel_for(static_cast<int>(starts.size()), threads, [&](int index, int) {
    const core::UnitOfWork unit;
    const std::size_t i = static_cast<std::size_t>(index);
    const Descent from = start_of(starts[i]);
    screened[i] = i < leading ? from : descend(likelihood, from.base, from.x, kScreenIterations);
  });
  // The leading starts, then those of lowest cost after the screen (the first of equal
  // ones), finished; a start whose cost is not a number never goes on.
  std::vector<std::size_t> order, rest;
  for (std::size_t i = 0; i < screened.size(); ++i) {
    if (i < leading) order.push_back(i);
    else if (!std::isnan(screened[i].value)) rest.push_back(i);
  }
  std::stable_sort(rest.begin(), rest.end(),
                   [&](std::size_t a, std::size_t b) { return screened[a].value < screened[b].value; });
  if (rest.size() > kRefined) rest.resize(kRefined);
  order.insert(order.end(), rest.begin(), rest.end());
  std::vector<StartFit> fits(order.size());
  core::begin_units(core::Stage::Tensors, static_cast<int>(order.size()));
  core::parallel_for(static_cast<int>(order.size()), threads, [&](int k, int) {
    const core::UnitOfWork unit;
    fits[static_cast<std::size_t>(k)] = finish(likelihood, screened[order[static_cast<std::size_t>(k)]]);
  });
  MixtureFit out;
  out.model = model;
  int best_fit = -1;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    if (!std::isfinite(fits[k].log_posterior)) continue;
    if (best_fit < 0 || fits[k].log_posterior > fits[static_cast<std::size_t>(best_fit)].log_posterior ||
        (fits[k].log_posterior == fits[static_cast<std::size_t>(best_fit)].log_posterior &&
         order[k] < order[static_cast<std::size_t>(best_fit)]))
      best_fit = static_cast<int>(k);
  }
  if (best_fit < 0) throw core::InvalidInput("The mixture fit found no maximum from any of its starting pairs");
  out.start = static_cast<int>(order[static_cast<std::size_t>(best_fit)]);
  const StartFit& best = fits[static_cast<std::size_t>(best_fit)];
  out.parameters = best.parameters;
  // The tensor that twins more of the twinned planes first.
  if (twinned_above(likelihood.planes(), out.parameters.tensors[1]) >
      twinned_above(likelihood.planes(), out.parameters.tensors[0])) {
    std::swap(out.parameters.tensors[0], out.parameters.tensors[1]);
    out.parameters.weight = 1.0 - out.parameters.weight;
  }
  for (core::LikelihoodParameters& t : out.parameters.tensors) t.misclassified = out.parameters.misclassified;
  out.log_likelihood = best.log_likelihood;
  out.numbers = model == core::MixtureModel::SharedGrains ? kNumbersShared : kNumbersPopulations;
  out.score = information_score(out.log_likelihood, out.numbers, data.size());
  for (int k = 0; k < 2; ++k)
    out.solutions[static_cast<std::size_t>(k)] = solution_of(data, out.parameters.tensors[static_cast<std::size_t>(k)]);
  return out;
}

const MixtureFit& better_mixture(const LikelihoodTensors& r) {
  return r.populations->score < r.shared->score ? *r.populations : *r.shared;
}

LikelihoodTensors likelihood_tensors(const core::TwinDataSet& data, const core::InversionSettings& settings,
                                     TensorsWanted count, int jobs) {
  if (const auto problem = settings.problem()) throw core::InvalidInput(*problem);
  if (data.empty()) throw core::InvalidInput("The likelihood needs at least one plane");
  LikelihoodTensors out;
  core::InversionSettings serial = settings;
  serial.jobs = 1;
  core::Solution own;
  if (count == TensorsWanted::One) {
    own = core::invert(data, serial).optimized;
  } else {
    out.separation = separate_tensors(data, settings, TensorsWanted::Two, jobs);
    own = out.separation.single.optimized;
  }
  out.single = fit_likelihood(data, likelihood_starts(data, settings, own, jobs), jobs);
  out.score_single = information_score(out.single.log_likelihood, kNumbersOne, data.size());
  const core::TwinLikelihood planes(data);
  out.unexplained_one = unexplained_one(planes, out.single.parameters);
  if (count == TensorsWanted::One) return out;

  // The starts: first the separation's best pair of each model and the one-tensor fit
  // beside a tensor inverted on the twinned planes it leaves below its threshold (and
  // every untwinned plane), which always climb to the end; then the pair of every start
  // of the separation, those not within kSamePairDeg of an earlier one.
  std::vector<std::array<core::Solution, 2>> starts = out.separation.pairs;
  core::TwinDataSet residual;
  int residual_twinned = 0;
  for (int i = 0; i < data.size(); ++i) {
    const bool below = planes.shear_stress(out.single.parameters, i) < out.single.parameters.threshold;
    if (data.twinned(i) && !below) continue;
    residual.add(data.plane(i));
    residual_twinned += data.twinned(i) ? 1 : 0;
  }
  if (residual_twinned >= kFewestResidualTwinned) {
    core::InversionSettings s = serial;
    s.seed = derived_seed(settings.seed, 7001);
    starts.push_back({out.single.solution, core::invert(residual, s).optimized});
  }
  const std::size_t leading = starts.size();
  for (const std::array<core::Solution, 2>& p : out.separation.start_pairs) {
    bool seen = false;
    for (const std::array<core::Solution, 2>& q : starts) seen = seen || same_pair(p, q);
    if (!seen) starts.push_back(p);
  }
  if (starts.empty()) {
    out.statement = no_pair_statement("started");
    return out;
  }
  out.shared = fit_mixture(data, core::MixtureModel::SharedGrains, starts, jobs, leading);
  out.populations = fit_mixture(data, core::MixtureModel::Populations, starts, jobs, leading);
  const MixtureFit& pair = better_mixture(out);
  out.model = pair.model;
  out.unexplained_two = unexplained_two(planes, pair);
  out.tensors = count == TensorsWanted::Two || pair.score < out.score_single ? 2 : 1;
  out.statement = count_statement(
      pair.model, CountFigures{out.unexplained_two, out.unexplained_one, data.size(), pair.score, out.score_single},
      kLikelihoodWords);
  return out;
}

}  // namespace tavrin::analyses
