// The likelihood inversion: starts, the simplex, and the spread at the maximum.
//
// The seven numbers the simplex moves: a turn w (radians, geographic frame) of the
// start's axes, a_k -> T(w) a_k with T Rodrigues' rotation; R; tau_c; log w; and
// u = logit(2 eps), so that eps = 0.5 / (1 + e^-u) stays within 0 .. 0.5 and w above 0
// without constraints. R is kept within 0 .. 1 by a steep penalty outside (the same
// stress with R outside is the axes labelled out of order, which the turn reaches
// anyway). Re-centring the turn on the best point before each restart keeps it small,
// so that the Euler angles' poles never matter.
#include "analyses/likelihood_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "analyses/seeding.h"
#include "core/misfit.h"
#include "core/parallel_for.h"

namespace tavrin::analyses {

namespace {

constexpr int kDim = 7;
using Point = std::array<double, kDim>;
using Axes = std::array<double, 9>;

enum Index { kTurnX = 0, kTurnY = 1, kTurnZ = 2, kRatio = 3, kThreshold = 4, kLogSpread = 5, kLogit = 6 };

const double kMinLogSpread = std::log(1.0e-4);
constexpr double kMaxLogSpread = 0.0;  // w at most the differential stress
constexpr double kLogitLimit = 20.0;   // eps down to 1e-9
constexpr double kThresholdLimit = 0.6;  // tau lies within -0.5 .. 0.5
constexpr double kPenalty = 1.0e4;

// T(w) a for every row a of axes.
Axes turned(const Axes& axes, double wx, double wy, double wz) {
  const double angle = std::sqrt(wx * wx + wy * wy + wz * wz);
  if (angle == 0.0) return axes;
  const double k[3] = {wx / angle, wy / angle, wz / angle};
  const double c = std::cos(angle), s = std::sin(angle);
  Axes out{};
  for (int r = 0; r < 3; ++r) {
    const double* v = &axes[3 * r];
    const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const double kxv[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int i = 0; i < 3; ++i) out[3 * r + i] = v[i] * c + kxv[i] * s + k[i] * kv * (1.0 - c);
  }
  return out;
}

double clamped(double v, double lo, double hi, double& penalty) {
  if (v < lo) {
    penalty += kPenalty * (lo - v) * (lo - v);
    return lo;
  }
  if (v > hi) {
    penalty += kPenalty * (v - hi) * (v - hi);
    return hi;
  }
  return v;
}

core::LikelihoodParameters decode(const Axes& base, const Point& x, double& penalty) {
  core::LikelihoodParameters p;
  p.axes = turned(base, x[kTurnX], x[kTurnY], x[kTurnZ]);
  p.ratio = clamped(x[kRatio], 0.0, 1.0, penalty);
  p.threshold = clamped(x[kThreshold], -kThresholdLimit, kThresholdLimit, penalty);
  p.spread = std::exp(clamped(x[kLogSpread], kMinLogSpread, kMaxLogSpread, penalty));
  p.misclassified = 0.5 / (1.0 + std::exp(-clamped(x[kLogit], -kLogitLimit, kLogitLimit, penalty)));
  return p;
}

Point encode(const core::LikelihoodParameters& p) {
  const double e = std::clamp(p.misclassified, 1.0e-9, 0.5 - 1.0e-9);
  return {0.0, 0.0, 0.0, p.ratio, p.threshold, std::log(p.spread), std::log(2.0 * e / (1.0 - 2.0 * e))};
}

// The prior on w: minus its logarithm, (w0 / w)^2, is a soft wall below w0 and nothing
// above it. Without it the fit overfits: at w -> 0 the model is a hard step, and the
// four numbers of the tensor can be tuned to put a few planes near the threshold on
// their right sides, each worth a factor of about 2, while eps pays for the rest.
// Orientations are not measured better than about a degree, which moves tau by about
// 0.009 on the reduced scale (d tau / d angle is at most 1/2 per radian): w0 is a little
// below that.
constexpr double kSpreadFloor = 0.008;
double spread_prior(double log_spread) {
  const double r = kSpreadFloor * std::exp(-log_spread);
  return r * r;
}

// Minus the log-likelihood, with the prior on w and the penalty of the bounds.
double cost(const core::TwinLikelihood& likelihood, const Axes& base, const Point& x) {
  double penalty = 0.0;
  const core::LikelihoodParameters p = decode(base, x, penalty);
  return -likelihood.log_likelihood(p) + spread_prior(std::log(p.spread)) + penalty;
}

// The Nelder-Mead simplex with the usual coefficients (reflection 1, expansion 2,
// contraction 1/2, shrink 1/2), from x0 with the given steps along each number. Ends
// after max_evaluations or when the simplex's values lie within tolerance.
template <class F>
Point nelder_mead(F&& f, const Point& x0, const Point& step, int max_evaluations, double tolerance, double& best,
                  int& evaluations) {
  std::array<Point, kDim + 1> v;
  std::array<double, kDim + 1> fv;
  v[0] = x0;
  fv[0] = f(x0);
  for (int i = 0; i < kDim; ++i) {
    v[i + 1] = x0;
    v[i + 1][i] += step[i];
    fv[i + 1] = f(v[i + 1]);
  }
  int used = kDim + 1;
  std::array<int, kDim + 1> order;
  while (true) {
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&fv](int a, int b) { return fv[a] < fv[b]; });
    const int lo = order[0], hi = order[kDim], second = order[kDim - 1];
    if (used >= max_evaluations || fv[hi] - fv[lo] <= tolerance) break;
    Point centre{};
    for (int k = 0; k < kDim; ++k) {
      const int j = order[k];
      for (int i = 0; i < kDim; ++i) centre[i] += v[j][i] / kDim;
    }
    auto toward = [&](double t) {
      Point p;
      for (int i = 0; i < kDim; ++i) p[i] = centre[i] + t * (v[hi][i] - centre[i]);
      return p;
    };
    const Point reflected = toward(-1.0);
    const double fr = f(reflected);
    ++used;
    if (fr < fv[lo]) {
      const Point expanded = toward(-2.0);
      const double fe = f(expanded);
      ++used;
      if (fe < fr) {
        v[hi] = expanded, fv[hi] = fe;
      } else {
        v[hi] = reflected, fv[hi] = fr;
      }
    } else if (fr < fv[second]) {
      v[hi] = reflected, fv[hi] = fr;
    } else {
      const bool outside = fr < fv[hi];
      const Point contracted = toward(outside ? -0.5 : 0.5);
      const double fc = f(contracted);
      ++used;
      if (fc < (outside ? fr : fv[hi])) {
        v[hi] = contracted, fv[hi] = fc;
      } else {
        for (int k = 1; k <= kDim; ++k) {
          const int j = order[k];
          for (int i = 0; i < kDim; ++i) v[j][i] = v[lo][i] + 0.5 * (v[j][i] - v[lo][i]);
          fv[j] = f(v[j]);
          ++used;
        }
      }
    }
  }
  const int lo = static_cast<int>(std::min_element(fv.begin(), fv.end()) - fv.begin());
  best = fv[lo];
  evaluations += used;
  return v[lo];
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
  Axes base = p.axes;
  Point x = encode(p);
  double value = cost(likelihood, base, x);
  fit.evaluations = 1;
  double scale = 1.0;
  for (int round = 0; round < 6; ++round) {
    const Point step{0.08 * scale, 0.08 * scale, 0.08 * scale, 0.15 * scale, 0.03 * scale, 0.5 * scale, 1.0 * scale};
    double found = value;
    const Point best = nelder_mead([&](const Point& y) { return cost(likelihood, base, y); }, x, step, 1500, 1.0e-7,
                                   found, fit.evaluations);
    // Re-centre the turn on the best point.
    double penalty = 0.0;
    const core::LikelihoodParameters q = decode(base, best, penalty);
    base = q.axes;
    x = best;
    x[kTurnX] = x[kTurnY] = x[kTurnZ] = 0.0;
    const double gain = value - found;
    value = std::min(value, found);
    if (round > 0 && gain < 1.0e-5) break;
    scale *= 0.5;
  }
  double penalty = 0.0;
  fit.parameters = decode(base, x, penalty);
  fit.log_likelihood = likelihood.log_likelihood(fit.parameters);
  fit.log_posterior = fit.log_likelihood - spread_prior(std::log(fit.parameters.spread));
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

constexpr double kZ68 = 0.994457883209753;
constexpr double kZ95 = 1.959963984540054;

}  // namespace

double normal_pair_radius(double c00, double c01, double c11, double level) {
  const double mean = 0.5 * (c00 + c11);
  const double half = std::sqrt(0.25 * (c00 - c11) * (c00 - c11) + c01 * c01);
  const double l1 = std::max(0.0, mean + half), l2 = std::max(0.0, mean - half);
  if (!(l1 > 0.0)) return 0.0;
  // P(|x| < r) = mean over the angle phi of 1 - exp(-r^2 / (2 (l1 cos^2 + l2 sin^2))).
  constexpr int kSteps = 720;
  auto probability = [&](double r) {
    double sum = 0.0;
    for (int s = 0; s < kSteps; ++s) {
      const double phi = 3.141592653589793 * (s + 0.5) / kSteps;
      const double c = std::cos(phi), sn = std::sin(phi);
      const double var = l1 * c * c + l2 * sn * sn;
      sum += var > 0.0 ? 1.0 - std::exp(-r * r / (2.0 * var)) : 1.0;
    }
    return sum / kSteps;
  };
  double lo = 0.0, hi = 10.0 * std::sqrt(l1);
  for (int it = 0; it < 60; ++it) {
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
  Point h{};
  const double fine = std::clamp(0.1 * p.spread, 1.0e-5, 1.0e-2);
  h[kTurnX] = h[kTurnY] = h[kTurnZ] = h[kRatio] = h[kThreshold] = fine;
  h[kLogSpread] = h[kLogit] = 0.02;

  // The log of the posterior: the likelihood and the prior on w.
  auto value = [&](const Point& x) {
    double penalty = 0.0;
    const core::LikelihoodParameters q = decode(base, x, penalty);
    return likelihood.log_likelihood(q) - spread_prior(std::log(q.spread));
  };
  auto moved = [&](int i, double di, int j, double dj) {
    Point x = x0;
    x[free[i]] += di * h[free[i]];
    if (j >= 0) x[free[j]] += dj * h[free[j]];
    return x;
  };
  // Minus the curvature of the log-likelihood.
  std::vector<double> hessian(static_cast<std::size_t>(k * k), 0.0);
  const double f0 = value(x0);
  for (int i = 0; i < k; ++i) {
    const double hi = h[free[i]];
    hessian[i * k + i] = -(value(moved(i, 1, -1, 0)) - 2.0 * f0 + value(moved(i, -1, -1, 0))) / (hi * hi);
    for (int j = 0; j < i; ++j) {
      const double d = value(moved(i, 1, j, 1)) - value(moved(i, 1, j, -1)) - value(moved(i, -1, j, 1)) +
                       value(moved(i, -1, j, -1));
      hessian[i * k + j] = hessian[j * k + i] = -d / (4.0 * hi * h[free[j]]);
    }
  }
  std::vector<double> factor = hessian;
  if (!cholesky(factor, k)) return out;
  const std::vector<double> inverse = inverse_from_cholesky(factor, k);
  std::vector<double> cov = inverse;
  if (clustered) {
    // B: the grains' gradients, summed as outer products, with the small-sample factor
    // G / (G - 1).
    const int g = likelihood.grain_count();
    if (g < 2) return out;
    std::vector<double> up(static_cast<std::size_t>(g)), down(static_cast<std::size_t>(g));
    std::vector<double> score(static_cast<std::size_t>(g * k));
    for (int i = 0; i < k; ++i) {
      double penalty = 0.0;
      likelihood.grain_log_likelihoods(decode(base, moved(i, 1, -1, 0), penalty), up);
      likelihood.grain_log_likelihoods(decode(base, moved(i, -1, -1, 0), penalty), down);
      for (int q = 0; q < g; ++q) score[q * k + i] = (up[q] - down[q]) / (2.0 * h[free[i]]);
    }
    std::vector<double> b(static_cast<std::size_t>(k * k), 0.0);
    for (int q = 0; q < g; ++q)
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) b[i * k + j] += score[q * k + i] * score[q * k + j];
    const double factor_g = static_cast<double>(g) / (g - 1);
    std::vector<double> ib(static_cast<std::size_t>(k * k), 0.0);
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j)
        for (int m = 0; m < k; ++m) ib[i * k + j] += inverse[i * k + m] * b[m * k + j] * factor_g;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        double s = 0.0;
        for (int m = 0; m < k; ++m) s += ib[i * k + m] * inverse[m * k + j];
        cov[i * k + j] = s;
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

std::vector<core::Solution> likelihood_starts(const core::TwinDataSet& data, const core::InversionSettings& settings,
                                              const core::Solution& own, int jobs) {
  static constexpr int kIpct[] = {100, 75};
  std::vector<core::Solution> starts(1 + std::size(kIpct));
  starts[0] = own;
  core::parallel_for(static_cast<int>(std::size(kIpct)), jobs <= 0 ? core::available_cores() : jobs,
                     [&](int index, int) {
                       core::InversionSettings s = settings;
                       s.ipct = kIpct[index];
                       s.trials = std::max<std::int32_t>(200, settings.trials / 4);
                       s.seed = derived_seed(settings.seed, index + 1);
                       s.jobs = 1;
                       starts[static_cast<std::size_t>(index) + 1] = core::invert(data, s).optimized;
                     });
  return starts;
}

LikelihoodFit fit_likelihood(const core::TwinDataSet& data, const std::vector<core::Solution>& starts, int jobs) {
  if (data.empty()) throw core::InvalidInput("The likelihood needs at least one plane");
  if (starts.empty()) throw core::InvalidInput("The likelihood needs at least one starting tensor");
  const core::TwinLikelihood likelihood(data);
  std::vector<StartFit> fits(starts.size());
  core::parallel_for(static_cast<int>(starts.size()), jobs <= 0 ? core::available_cores() : jobs,
                     [&](int index, int) { fits[static_cast<std::size_t>(index)] = fit_from(likelihood, starts[index]); });

  LikelihoodFit out;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    out.start_log_likelihoods.push_back(fits[i].log_likelihood);
    out.evaluations += fits[i].evaluations;
    if (fits[i].log_posterior > fits[static_cast<std::size_t>(out.start)].log_posterior) out.start = static_cast<int>(i);
  }
  out.parameters = fits[static_cast<std::size_t>(out.start)].parameters;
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

  out.spread = likelihood_spread(likelihood, out.parameters, true);
  out.plain_spread = likelihood_spread(likelihood, out.parameters, false);
  return out;
}

}  // namespace tavrin::analyses
