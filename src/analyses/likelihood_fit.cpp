// The likelihood inversion: starts, the descent, its bootstrap, and the spread at the
// maximum.
//
// The seven numbers the descent moves: a turn w (radians, geographic frame) of the
// start's axes, a_k -> T(w) a_k with T Rodrigues' rotation; R; tau_c; log w; and
// u = logit(2 eps), so that eps = 0.5 / (1 + e^-u) stays within 0 .. 0.5 and w above 0
// without constraints. R is kept within 0 .. 1 by a steep penalty outside (the same
// stress with R outside is the axes labelled out of order, which the turn reaches
// anyway). Re-centring the turn on every new point keeps it at 0, so that the Euler
// angles' poles never matter and the gradient is always the likelihood's own.
#include "analyses/likelihood_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "analyses/axial_statistics.h"
#include "analyses/replicates.h"
#include "analyses/bounded_parameters.h"
#include "analyses/model_bootstrap.h"
#include "analyses/quasi_newton.h"
#include "analyses/seeding.h"
#include "core/elementary_functions.h"
#include "core/misfit.h"
#include "core/parallel_for.h"
#include "core/run_control.h"

namespace tavrin::analyses {

namespace {

constexpr int kDim = 7;
using Point = std::array<double, kDim>;

using core::kLogSpread, core::kLogit, core::kRatio, core::kThreshold, core::kTurnX, core::kTurnY, core::kTurnZ;


// The parameters of point x about the axes base, the penalty of the bounds, and per
// number the penalty's rate and whether the likelihood's rate applies.
struct Decoded {
  core::LikelihoodParameters p;
  double penalty = 0.0;
  Point slope{};
  std::array<bool, kDim> inside{};
};

Decoded decode(const Axes& base, const Point& x) {
  Decoded d;
  core::LikelihoodParameters& p = d.p;
  p.axes = turned(base, x[kTurnX], x[kTurnY], x[kTurnZ]);
  for (int m = 0; m < 3; ++m) d.inside[m] = true;
  p.ratio = clamped(x[kRatio], 0.0, 1.0, d.penalty, d.slope[kRatio], d.inside[kRatio]);
  p.threshold = clamped(x[kThreshold], -kThresholdLimit, kThresholdLimit, d.penalty, d.slope[kThreshold],
                        d.inside[kThreshold]);
  p.spread = core::elementary::exp(
      clamped(x[kLogSpread], kMinLogSpread, kMaxLogSpread, d.penalty, d.slope[kLogSpread], d.inside[kLogSpread]));
  p.misclassified =
      0.5 / (1.0 + core::elementary::exp(-clamped(x[kLogit], -kLogitLimit, kLogitLimit, d.penalty, d.slope[kLogit], d.inside[kLogit])));
  return d;
}

Point encode(const core::LikelihoodParameters& p) {
  const double e = std::clamp(p.misclassified, 1.0e-9, 0.5 - 1.0e-9);
  return {0.0, 0.0, 0.0, p.ratio, p.threshold, core::elementary::log(p.spread), core::elementary::log(2.0 * e / (1.0 - 2.0 * e))};
}

// The prior on w: minus its logarithm, (w0 / w)^2, is a soft wall below w0 and nothing
// above it. Without it the fit overfits: at w -> 0 the model is a hard step, and the
// four numbers of the tensor can be tuned to put a few planes near the threshold on
// their right sides, each worth a factor of about 2, while eps pays for the rest.
// Orientations are not measured better than about a degree, which moves tau by about
// 0.009 on the reduced scale (d tau / d angle is at most 1/2 per radian): w0 is a little
// below that.
constexpr double kSpreadFloor = 0.008;

// Minus the log-likelihood, with the prior on w and the penalty of the bounds, and its
// gradient at x (the turn's part taken at x's turn as if it were 0: the caller keeps
// the turn at 0 by re-centring base on every point it moves to).
double cost(const core::TwinLikelihood& likelihood, const Axes& base, const Point& x, Point& gradient) {
  const Decoded d = decode(base, x);
  core::LikelihoodGradient g;
  const double value = -likelihood.log_likelihood(d.p, g) + spread_prior(core::elementary::log(d.p.spread)) + d.penalty;
  for (int i = 0; i < kDim; ++i) gradient[i] = (d.inside[i] ? -g[i] : 0.0) + d.slope[i];
  if (d.inside[kLogSpread]) {
    const double r = kSpreadFloor / d.p.spread;
    gradient[kLogSpread] += -2.0 * r * r;
  }
  return value;
}

// Enough for the fits of the study to settle (most take 15 to 40 steps); a few slow
// ones creep along a ridge, and the cap keeps them from costing more than the search.
// The kink stop saves the evaluations of halving on at a kink (on separable data, eps
// creeping to its bound took 15 a step).
constexpr QuasiNewtonOptions kDescent{100, true};

// Maxima whose sigma 1 and sigma 3 both lie within this of another's are the same one.
constexpr double kDistinctDeg = 0.5;

using Descent = QuasiNewtonResult<kDim, Axes>;

// The descent of quasi_newton.h from x about the axes base.
Descent descend(const core::TwinLikelihood& likelihood, const Axes& base, const Point& x) {
  return quasi_newton(
      base, x, [&](const Axes& b, const Point& p, Point& gradient) { return cost(likelihood, b, p, gradient); },
      [](Axes& b, Point& p) {
        b = decode(b, p).p.axes;
        p[kTurnX] = p[kTurnY] = p[kTurnZ] = 0.0;
      },
      kDescent);
}

// The threshold between consecutive shear stresses that contradicts the fewest planes
// (twinned below it, untwinned above it), and that count.
std::pair<double, int> fewest_contradicted(const core::TwinLikelihood& likelihood, const core::LikelihoodParameters& p) {
  const int n = likelihood.size();
  std::vector<std::pair<double, bool>> planes(static_cast<std::size_t>(n));
  int twinned = 0;
  for (int i = 0; i < n; ++i) {
    planes[i] = {likelihood.shear_stress(p, i), likelihood.twinned(i)};
    twinned += likelihood.twinned(i) ? 1 : 0;
  }
  std::sort(planes.begin(), planes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Threshold below the k planes of highest shear stress: untwinned among them plus
  // twinned below.
  int untwinned_above = 0, twinned_above = 0;
  int best = twinned;  // threshold above every plane
  double threshold = n > 0 ? planes[0].first + 0.01 : 0.25;
  for (int k = 0; k < n; ++k) {
    (planes[k].second ? twinned_above : untwinned_above) += 1;
    const int count = untwinned_above + (twinned - twinned_above);
    if (count < best) {
      best = count;
      threshold = k + 1 < n ? 0.5 * (planes[k].first + planes[k + 1].first) : planes[k].first - 0.01;
    }
  }
  return {threshold, best};
}

struct StartFit {
  core::LikelihoodParameters parameters;
  double log_likelihood = -std::numeric_limits<double>::infinity();
  double log_posterior = -std::numeric_limits<double>::infinity();  // with the prior on w
  int evaluations = 0;
};

StartFit fit_from(const core::TwinLikelihood& likelihood, const core::Solution& start) {
  core::LikelihoodParameters p;
  p.axes = core::axes_of(start.tensor);
  p.ratio = std::clamp(static_cast<double>(start.tensor.x[3]), 0.0, 1.0);
  if (!std::isfinite(p.ratio)) p.ratio = 0.5;
  const auto [threshold, contradicted] = fewest_contradicted(likelihood, p);
  p.threshold = threshold;
  p.spread = 2.0 * kSpreadFloor;
  p.misclassified = std::clamp(static_cast<double>(contradicted) / std::max(1, likelihood.size()), 0.01, 0.3);

  StartFit fit;
  const Descent d = descend(likelihood, p.axes, encode(p));
  fit.evaluations = d.evaluations;
  fit.parameters = decode(d.base, d.x).p;
  fit.log_likelihood = likelihood.log_likelihood(fit.parameters);
  fit.log_posterior = fit.log_likelihood - spread_prior(core::elementary::log(fit.parameters.spread));
  return fit;
}

// Lower Cholesky factor of the k x k matrix a (row-major) in place; false when a is not
// positive definite.
bool cholesky(std::vector<double>& a, int k) {
  for (int j = 0; j < k; ++j) {
    double d = a[j * k + j];
    for (int m = 0; m < j; ++m) d -= a[j * k + m] * a[j * k + m];
    if (!(d > 0.0)) return false;
    d = std::sqrt(d);
    a[j * k + j] = d;
    for (int i = j + 1; i < k; ++i) {
      double s = a[i * k + j];
      for (int m = 0; m < j; ++m) s -= a[i * k + m] * a[j * k + m];
      a[i * k + j] = s / d;
    }
    for (int m = j + 1; m < k; ++m) a[j * k + m] = 0.0;
  }
  return true;
}

// The inverse of a positive definite matrix from its Cholesky factor.
std::vector<double> inverse_from_cholesky(const std::vector<double>& l, int k) {
  std::vector<double> inv(static_cast<std::size_t>(k * k), 0.0);
  for (int c = 0; c < k; ++c) {
    std::vector<double> y(static_cast<std::size_t>(k), 0.0);
    for (int i = 0; i < k; ++i) {
      double s = i == c ? 1.0 : 0.0;
      for (int m = 0; m < i; ++m) s -= l[i * k + m] * y[m];
      y[i] = s / l[i * k + i];
    }
    for (int i = k - 1; i >= 0; --i) {
      double s = y[i];
      for (int m = i + 1; m < k; ++m) s -= l[m * k + i] * inv[m * k + c];
      inv[i * k + c] = s / l[i * k + i];
    }
  }
  return inv;
}

// Row k of axes as a unit vector of the core.
core::Vector3 axis_of(const Axes& a, int k) {
  return core::Vector3{static_cast<float>(a[3 * k]), static_cast<float>(a[3 * k + 1]), static_cast<float>(a[3 * k + 2])};
}

constexpr double kZ68 = 0.994457883209753;
constexpr double kZ95 = 1.959963984540054;

}  // namespace

double spread_prior(double log_spread) {
  const double r = kSpreadFloor * core::elementary::exp(-log_spread);
  return r * r;
}

double normal_pair_radius(double c00, double c01, double c11, double level) {
  const double mean = 0.5 * (c00 + c11);
  const double half = std::sqrt(0.25 * (c00 - c11) * (c00 - c11) + c01 * c01);
  const double l1 = std::max(0.0, mean + half), l2 = std::max(0.0, mean - half);
  if (!(l1 > 0.0)) return 0.0;
  // P(|x| < r) = mean over the angle phi of 1 - exp(-r^2 / (2 (l1 cos^2 + l2 sin^2))); the
  // integrand is smooth and periodic, so the midpoint rule converges fast.
  constexpr int kSteps = 64;
  std::array<double, kSteps> variance;
  for (int s = 0; s < kSteps; ++s) {
    const double phi = 3.141592653589793 * (s + 0.5) / kSteps;
    const double c = core::elementary::cos(phi), sn = core::elementary::sin(phi);
    variance[s] = l1 * c * c + l2 * sn * sn;
  }
  auto probability = [&](double r) {
    double sum = 0.0;
    for (double var : variance) sum += var > 0.0 ? 1.0 - core::elementary::exp(-r * r / (2.0 * var)) : 1.0;
    return sum / kSteps;
  };
  // |x|^2 lies between l2 and l1 times a chi-square of two degrees of freedom, whose
  // quantile is -2 ln(1 - level).
  const double rayleigh = std::sqrt(-2.0 * core::elementary::log(1.0 - level));
  double lo = std::sqrt(l2) * rayleigh, hi = std::sqrt(l1) * rayleigh;
  for (int it = 0; it < 40; ++it) {
    const double mid = 0.5 * (lo + hi);
    (probability(mid) < level ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

LikelihoodSpread likelihood_spread(const core::TwinLikelihood& likelihood, const core::LikelihoodParameters& p,
                                   bool clustered) {
  LikelihoodSpread out;
  const Axes base = p.axes;
  const Point x0 = encode(p);
  // The numbers left free: R and eps held where they sit on a bound, and w at its floor.
  std::vector<int> free{kTurnX, kTurnY, kTurnZ};
  if (p.ratio > 0.002 && p.ratio < 0.998) free.push_back(kRatio);
  free.push_back(kThreshold);
  if (x0[kLogSpread] > kMinLogSpread + 0.1) free.push_back(kLogSpread);
  if (p.misclassified > 1.0e-4) free.push_back(kLogit);
  const int k = static_cast<int>(free.size());
  // Minus the curvature of the log-posterior, by central differences of its gradient
  // (the turn's part exact at every point, since the axes are re-centred there).
  std::vector<double> hessian(static_cast<std::size_t>(k * k), 0.0);
  for (int i = 0; i < k; ++i) {
    const double h = free[i] <= kThreshold ? std::clamp(0.05 * p.spread, 1.0e-6, 1.0e-3) : 1.0e-3;
    Point up = x0, down = x0;
    up[free[i]] += h;
    down[free[i]] -= h;
    Point g_up, g_down;
    const Decoded du = decode(base, up), dd = decode(base, down);
    cost(likelihood, du.p.axes, Point{0, 0, 0, up[3], up[4], up[5], up[6]}, g_up);
    cost(likelihood, dd.p.axes, Point{0, 0, 0, down[3], down[4], down[5], down[6]}, g_down);
    for (int j = 0; j < k; ++j) hessian[i * k + j] = (g_up[free[j]] - g_down[free[j]]) / (2.0 * h);
  }
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < i; ++j) hessian[i * k + j] = hessian[j * k + i] = 0.5 * (hessian[i * k + j] + hessian[j * k + i]);
  std::vector<double> factor = hessian;
  if (!cholesky(factor, k)) return out;
  const std::vector<double> inverse = inverse_from_cholesky(factor, k);
  std::vector<double> cov = inverse;
  if (clustered) {
    // B: the grains' gradients of the log-likelihood, summed as outer products, with the
    // small-sample factor G / (G - 1).
    const int g = likelihood.grain_count();
    if (g < 2) return out;
    std::vector<core::LikelihoodGradient> scores(static_cast<std::size_t>(g));
    likelihood.grain_gradients(p, scores);
    std::vector<double> b(static_cast<std::size_t>(k * k), 0.0);
    for (int q = 0; q < g; ++q)
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) b[i * k + j] += scores[q][free[i]] * scores[q][free[j]];
    const double factor_g = static_cast<double>(g) / (g - 1);
    std::vector<double> ib(static_cast<std::size_t>(k * k), 0.0);
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j)
        for (int m = 0; m < k; ++m) ib[i * k + j] += inverse[i * k + m] * b[m * k + j] * factor_g;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        double sum = 0.0;
        for (int m = 0; m < k; ++m) sum += ib[i * k + m] * inverse[m * k + j];
        cov[i * k + j] = sum;
      }
  }
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) out.covariance[free[i]][free[j]] = cov[i * k + j];

  // Cones: a turn w moves axis a by w x a, whose length is that of w's part across a.
  for (int a = 0; a < 3; ++a) {
    const double* u = &base[3 * ((a + 1) % 3)];
    const double* v = &base[3 * ((a + 2) % 3)];
    auto form = [&](const double* l, const double* r) {
      double s = 0.0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += l[i] * out.covariance[i][j] * r[j];
      return s;
    };
    const double c00 = form(u, u), c01 = form(u, v), c11 = form(v, v);
    const double to_deg = 180.0 / 3.141592653589793;
    out.cones[a].half_angle68_deg = std::min(90.0, normal_pair_radius(c00, c01, c11, 0.68) * to_deg);
    out.cones[a].half_angle95_deg = std::min(90.0, normal_pair_radius(c00, c01, c11, 0.95) * to_deg);
  }
  const double sr = std::sqrt(std::max(0.0, out.covariance[kRatio][kRatio]));
  const double st = std::sqrt(std::max(0.0, out.covariance[kThreshold][kThreshold]));
  auto ratio = [&](double z) { return Interval{std::max(0.0, p.ratio - z * sr), std::min(1.0, p.ratio + z * sr)}; };
  out.ratio68 = ratio(kZ68);
  out.ratio95 = ratio(kZ95);
  out.threshold68 = Interval{p.threshold - kZ68 * st, p.threshold + kZ68 * st};
  out.threshold95 = Interval{p.threshold - kZ95 * st, p.threshold + kZ95 * st};
  out.known = true;
  return out;
}

std::vector<core::LikelihoodParameters> refit_starts(const core::LikelihoodParameters& estimate,
                                                    const std::vector<core::LikelihoodParameters>& other_maxima) {
  std::vector<core::LikelihoodParameters> starts{estimate};
  for (const core::LikelihoodParameters& m : other_maxima) {
    bool apart = true;
    for (const core::LikelihoodParameters& s : starts)
      if (axial_angle_deg(axis_of(m.axes, 0), axis_of(s.axes, 0)) < kDistinctDeg &&
          axial_angle_deg(axis_of(m.axes, 2), axis_of(s.axes, 2)) < kDistinctDeg)
        apart = false;
    if (apart) starts.push_back(m);
  }
  return starts;
}

ReplicateFit refit_likelihood(const core::TwinDataSet& sample, const std::vector<core::LikelihoodParameters>& starts) {
  const core::TwinLikelihood likelihood(sample);
  ReplicateFit out;
  double best = std::numeric_limits<double>::infinity();
  for (const core::LikelihoodParameters& s : starts) {
    const Descent d = descend(likelihood, s.axes, encode(s));
    if (d.value < best) {
      best = d.value;
      const core::LikelihoodParameters p = decode(d.base, d.x).p;
      for (int k = 0; k < 3; ++k) {
        out.axes[k] = axis_of(p.axes, k);
        if (out.axes[k][2] > 0.0f) out.axes[k] = {-out.axes[k][0], -out.axes[k][1], -out.axes[k][2]};
      }
      out.ratio = p.ratio;
      out.threshold = p.threshold;
      out.ok = true;
    }
  }
  return out;
}

ReplicateFit refit_from_tensors(const core::TwinDataSet& sample, const std::vector<core::Solution>& starts) {
  const core::TwinLikelihood likelihood(sample);
  ReplicateFit out;
  double best = -std::numeric_limits<double>::infinity();
  for (const core::Solution& start : starts) {
    const StartFit fit = fit_from(likelihood, start);
    if (!(fit.log_posterior > best)) continue;
    best = fit.log_posterior;
    for (int k = 0; k < 3; ++k) {
      out.axes[k] = axis_of(fit.parameters.axes, k);
      if (out.axes[k][2] > 0.0f) out.axes[k] = {-out.axes[k][0], -out.axes[k][1], -out.axes[k][2]};
    }
    out.ratio = fit.parameters.ratio;
    out.threshold = fit.parameters.threshold;
    out.ok = true;
  }
  return out;
}

namespace {

// A model replicate fits from every starting tensor, where a grain replicate starts at
// the maxima already found: it costs several grain replicates, and a third as many keep
// a run with a bootstrap within about twice and a half its former time
// (bench/bootstrap-cost.sh).
int model_replicate_count(int replicates) { return std::max(1, (replicates + 2) / 3); }

// The grain bootstrap about estimate, its cones widened by the model bootstrap's, whose
// replicates model_refit fits.
BootstrapResult widened_bootstrap(const core::TwinDataSet& data, const core::LikelihoodParameters& estimate,
                                  const BootstrapSettings& settings,
                                  const std::vector<core::LikelihoodParameters>& other_maxima, const Refit& model_refit) {
  check_replicate_count(settings.replicates);
  const std::vector<core::LikelihoodParameters> starts = refit_starts(estimate, other_maxima);
  const std::vector<ReplicateFit> found = fit_replicates<ReplicateFit>(
      data, settings, [&](const core::TwinDataSet& sample, int) { return refit_likelihood(sample, starts); });
  core::PrincipalAxes centre;
  for (int k = 0; k < 3; ++k) centre[k] = axis_of(estimate.axes, k);
  BootstrapResult result = summarize_replicates(found, centre, kRoundedFractions);
  BootstrapSettings model = settings;
  model.replicates = model_replicate_count(settings.replicates);
  result.cones = wider_cones(result.grain_cones, model_bootstrap_cones(data, estimate, centre, model, model_refit));
  result.cone_method = ConeMethod::WiderOfGrainAndModel;
  return result;
}

}  // namespace

BootstrapResult likelihood_bootstrap(const core::TwinDataSet& data, const LikelihoodFitResult& fit,
                                     const BootstrapSettings& settings) {
  if (fit.starts.empty()) return likelihood_bootstrap(data, fit.parameters, settings, fit.start_maxima);
  return widened_bootstrap(data, fit.parameters, settings, fit.start_maxima,
                           [&](const core::TwinDataSet& sample) { return refit_from_tensors(sample, fit.starts); });
}

BootstrapResult likelihood_bootstrap(const core::TwinDataSet& data, const core::LikelihoodParameters& estimate,
                                     const BootstrapSettings& settings,
                                     const std::vector<core::LikelihoodParameters>& other_maxima) {
  const std::vector<core::LikelihoodParameters> starts = refit_starts(estimate, other_maxima);
  return widened_bootstrap(data, estimate, settings, other_maxima,
                           [&](const core::TwinDataSet& sample) { return refit_likelihood(sample, starts); });
}

std::vector<core::Solution> likelihood_starts(const core::TwinDataSet& data, const core::InversionSettings& settings,
                                              const core::Solution& own, int jobs) {
  static constexpr int kIpct[] = {100, 75};
  std::vector<core::Solution> starts(1 + std::size(kIpct));
  starts[0] = own;
  core::begin_units(core::Stage::Likelihood, static_cast<int>(std::size(kIpct)));
  core::parallel_for(static_cast<int>(std::size(kIpct)), jobs <= 0 ? core::available_cores() : jobs,
                     [&](int index, int) {
                       const core::UnitOfWork unit;
                       core::InversionSettings s = settings;
                       s.ipct = kIpct[index];
                       s.trials = std::max<std::int32_t>(200, settings.trials / 8);
                       s.seed = derived_seed(settings.seed, index + 1);
                       s.jobs = 1;
                       starts[static_cast<std::size_t>(index) + 1] = core::invert(data, s).optimized;
                     });
  return starts;
}

LikelihoodFitResult fit_likelihood(const core::TwinDataSet& data, const std::vector<core::Solution>& starts, int jobs) {
  if (data.empty()) throw core::InvalidInput("The likelihood needs at least one plane");
  if (starts.empty()) throw core::InvalidInput("The likelihood needs at least one starting tensor");
  const core::TwinLikelihood likelihood(data);
  std::vector<StartFit> fits(starts.size());
  core::begin_units(core::Stage::Likelihood, static_cast<int>(starts.size()));
  core::parallel_for(static_cast<int>(starts.size()), jobs <= 0 ? core::available_cores() : jobs, [&](int index, int) {
    const core::UnitOfWork unit;
    fits[static_cast<std::size_t>(index)] = fit_from(likelihood, starts[index]);
  });

  LikelihoodFitResult out;
  // The start of highest posterior; one whose fit gave no number (a start that was not a
  // number itself) never wins, and without any the fit fails rather than report one.
  out.start = -1;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    out.start_log_likelihoods.push_back(fits[i].log_likelihood);
    out.start_maxima.push_back(fits[i].parameters);
    out.evaluations += fits[i].evaluations;
    if (!std::isfinite(fits[i].log_posterior)) continue;
    if (out.start < 0 || fits[i].log_posterior > fits[static_cast<std::size_t>(out.start)].log_posterior) {
      out.start = static_cast<int>(i);
    }
  }
  if (out.start < 0) throw core::InvalidInput("The likelihood fit found no maximum from any of its starting tensors");
  out.parameters = fits[static_cast<std::size_t>(out.start)].parameters;
  out.starts = starts;
  out.log_likelihood = fits[static_cast<std::size_t>(out.start)].log_likelihood;

  // The core's form: Euler angles and R, tau_c, and the misfit and rank under tau_c
  // from the single-precision shear stresses the planes' order is made from.
  core::Solution& s = out.solution;
  s.tensor = core::parameters_of(out.parameters.axes, out.parameters.ratio);
  s.threshold = static_cast<float>(out.parameters.threshold);
  const core::MisfitEvaluator evaluator(data, 0);
  std::vector<float> shear(static_cast<std::size_t>(data.size()) + core::TwinDataSet::kRowPadding);
  evaluator.shear_stresses(s.tensor, shear.data());
  float misfit = 0.0f;
  int rank = 0;
  for (int i = 0; i < data.size(); ++i) {
    if (!(shear[i] < s.threshold)) {
      ++rank;
      if (!data.twinned(i)) misfit += shear[i] - s.threshold;
    }
  }
  s.misfit = misfit;
  s.rank = rank;
  return out;
}

}  // namespace tavrin::analyses
