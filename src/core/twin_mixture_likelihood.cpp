// The likelihood of two events.
//
// Notation: for tensor k and plane i, tau_k the shear stress, z_k = (tau_k - tau_c,k) / w_k,
// F_k = Phi(z_k), Q_k = 1 - F_k = Phi(-z_k) (each from its own tail through erfc, so that
// neither loses its digits when the other is near 1), f_k the normal density at z_k.
// s = +1 for a twinned plane, -1 for an untwinned one.
#include "core/twin_mixture_likelihood.h"

#include <cmath>
#include <vector>

#include "core/elementary_functions.h"

namespace tavrin::core {

namespace {

constexpr double kFloor = 1e-300;
constexpr double kInverseRootTwo = 0.70710678118654752440;
constexpr double kInverseRootTwoPi = 0.3989422804014327;

struct Step {
  double z, F, Q, f;
};

Step step_of(double tau, const LikelihoodParameters& t) {
  Step s;
  s.z = (tau - t.threshold) / t.spread;
  // The smaller of the two tails from erfc; the other, at least 1/2, by difference.
  if (s.z >= 0.0) {
    s.Q = 0.5 * elementary::erfc(s.z * kInverseRootTwo);
    s.F = 1.0 - s.Q;
  } else {
    s.F = 0.5 * elementary::erfc(-s.z * kInverseRootTwo);
    s.Q = 1.0 - s.F;
  }
  s.f = kInverseRootTwoPi * elementary::exp(-0.5 * s.z * s.z);
  return s;
}

double dot6(const Tensor6& t, const std::array<double, 6>& q) {
  return t[0] * q[0] + t[1] * q[1] + t[2] * q[2] + t[3] * q[3] + t[4] * q[4] + t[5] * q[5];
}

// Adds c times the rates of z_k along tensor k's six numbers.
void add_tensor_rates(MixtureGradient& g, int k, double c, const std::array<Tensor6, 5>& rates,
                      const std::array<double, 6>& q, const LikelihoodParameters& t, double z) {
  const int o = 6 * k;
  for (int m = 0; m < 4; ++m) g[o + m] += c * dot6(rates[m], q) / t.spread;
  g[o + 4] -= c / t.spread;
  g[o + 5] -= c * z;
}

// log of a probability kept above the floor; a probability that is not a number stays one.
double floored_log(double prob) { return elementary::log(prob > kFloor || std::isnan(prob) ? prob : kFloor); }

}  // namespace

TwinMixtureLikelihood::TwinMixtureLikelihood(const TwinDataSet& data, MixtureModel model)
    : planes_(data), model_(model) {}

double TwinMixtureLikelihood::log_likelihood(const MixtureParameters& p) const {
  MixtureGradient unused;
  return log_likelihood(p, unused);
}

double TwinMixtureLikelihood::log_likelihood(const MixtureParameters& p, MixtureGradient& gradient) const {
  gradient.fill(0.0);
  const std::array<std::array<Tensor6, 5>, 2> rates = {tensor_rates(p.tensors[0], geographic_tensor(p.tensors[0])),
                                                       tensor_rates(p.tensors[1], geographic_tensor(p.tensors[1]))};
  const double eps = p.misclassified;
  const double keep = 1.0 - 2.0 * eps;
  const double eps_rate = eps * keep;  // d eps / d u
  const int n = size();
  double sum = 0.0;

  if (model_ == MixtureModel::SharedGrains) {
    for (int i = 0; i < n; ++i) {
      const std::array<double, 6>& q = planes_.products(i);
      const Step a = step_of(dot6(rates[0][4], q), p.tensors[0]);
      const Step b = step_of(dot6(rates[1][4], q), p.tensors[1]);
      const bool twinned = planes_.twinned(i);
      // Twinned: 1 - Q_1 Q_2 written as F_1 + Q_1 F_2, a sum of positive terms.
      const double step = twinned ? a.F + a.Q * b.F : a.Q * b.Q;
      const double prob = eps + keep * step;
      if (!(prob > kFloor)) {
        sum += floored_log(prob);
        continue;
      }
      const double sign = twinned ? 1.0 : -1.0;
      add_tensor_rates(gradient, 0, keep * sign * a.f * b.Q / prob, rates[0], q, p.tensors[0], a.z);
      add_tensor_rates(gradient, 1, keep * sign * b.f * a.Q / prob, rates[1], q, p.tensors[1], b.z);
      gradient[kMixtureMisclassified] += (1.0 - 2.0 * step) * eps_rate / prob;
      sum += elementary::log(prob);
    }
    return sum;
  }

  // Populations: each plane's log-probability under either tensor, summed by grain.
  const int grains = planes_.grain_count();
  std::vector<double> grain_log(2 * static_cast<std::size_t>(grains), 0.0);
  std::vector<double> rate_z(2 * static_cast<std::size_t>(n)), rate_u(2 * static_cast<std::size_t>(n)),
      z(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::array<double, 6>& q = planes_.products(i);
    const bool twinned = planes_.twinned(i);
    for (int k = 0; k < 2; ++k) {
      const Step s = step_of(dot6(rates[k][4], q), p.tensors[k]);
      const double step = twinned ? s.F : s.Q;
      const double prob = eps + keep * step;
      const std::size_t at = 2 * static_cast<std::size_t>(i) + k;
      z[at] = s.z;
      const bool usable = prob > kFloor;
      rate_z[at] = usable ? keep * (twinned ? 1.0 : -1.0) * s.f / prob : 0.0;
      rate_u[at] = usable ? (1.0 - 2.0 * step) * eps_rate / prob : 0.0;
      grain_log[2 * static_cast<std::size_t>(planes_.grain_index(i)) + k] += floored_log(prob);
    }
  }
  const double log_weight[2] = {elementary::log(p.weight), elementary::log(1.0 - p.weight)};
  // Per grain the share of each population given its planes (log-sum-exp).
  std::vector<double> share(2 * static_cast<std::size_t>(grains));
  for (int g = 0; g < grains; ++g) {
    const double l0 = log_weight[0] + grain_log[2 * static_cast<std::size_t>(g)];
    const double l1 = log_weight[1] + grain_log[2 * static_cast<std::size_t>(g) + 1];
    const double top = l0 > l1 ? l0 : l1;
    if (std::isnan(top)) return top;
    const double e0 = elementary::exp(l0 - top), e1 = elementary::exp(l1 - top);
    sum += top + elementary::log(e0 + e1);
    share[2 * static_cast<std::size_t>(g)] = e0 / (e0 + e1);
    share[2 * static_cast<std::size_t>(g) + 1] = e1 / (e0 + e1);
    gradient[kMixtureWeight] += e0 / (e0 + e1) - p.weight;
  }
  for (int i = 0; i < n; ++i) {
    const std::array<double, 6>& q = planes_.products(i);
    const std::size_t g = static_cast<std::size_t>(planes_.grain_index(i));
    for (int k = 0; k < 2; ++k) {
      const std::size_t at = 2 * static_cast<std::size_t>(i) + k;
      const double r = share[2 * g + k];
      add_tensor_rates(gradient, k, r * rate_z[at], rates[k], q, p.tensors[k], z[at]);
      gradient[kMixtureMisclassified] += r * rate_u[at];
    }
  }
  return sum;
}

}  // namespace tavrin::core
