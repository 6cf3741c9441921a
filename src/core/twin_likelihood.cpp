// The likelihood of the twin states.
//
// The tensor in the geographic frame is S = sum_k s_k a_k a_k^T; tau on a plane is
// pole^T S glide = sum_ij S_ij pole_i glide_j, which with S symmetric is six products.
#include "core/twin_likelihood.h"

#include <cmath>
#include <map>

#include "core/elementary_functions.h"

namespace tavrin::core {

Tensor6 geographic_tensor(const LikelihoodParameters& p) {
  const double R = p.ratio;
  const double s[3] = {(R - 2.0) / 3.0, (1.0 - 2.0 * R) / 3.0, (R + 1.0) / 3.0};
  Tensor6 t{};
  for (int k = 0; k < 3; ++k) {
    const double* a = &p.axes[3 * k];
    t[0] += s[k] * a[0] * a[0];
    t[1] += s[k] * a[1] * a[1];
    t[2] += s[k] * a[2] * a[2];
    t[3] += s[k] * a[0] * a[1];
    t[4] += s[k] * a[0] * a[2];
    t[5] += s[k] * a[1] * a[2];
  }
  return t;
}

// dS/dw_m = W_m S - S W_m for the turn about geographic axis m (W_m v = e_m x v), and
// dS/dR, in the six-entry form; the rates of tau are their dot products with a plane's
// products.
std::array<Tensor6, 5> tensor_rates(const LikelihoodParameters& p, const Tensor6& t) {
  const double S[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
  std::array<Tensor6, 5> out{};
  for (int m = 0; m < 3; ++m) {
    double W[3][3] = {};
    const int a = (m + 1) % 3, b = (m + 2) % 3;
    W[b][a] = 1.0;   // (e_m x v)_b = v_a
    W[a][b] = -1.0;  // (e_m x v)_a = -v_b
    double D[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k) d += W[i][k] * S[k][j] - S[i][k] * W[k][j];
        D[i][j] = d;
      }
    out[m] = {D[0][0], D[1][1], D[2][2], D[0][1], D[0][2], D[1][2]};
  }
  const double ds[3] = {1.0 / 3.0, -2.0 / 3.0, 1.0 / 3.0};
  Tensor6& r = out[3];
  for (int k = 0; k < 3; ++k) {
    const double* a = &p.axes[3 * k];
    r[0] += ds[k] * a[0] * a[0];
    r[1] += ds[k] * a[1] * a[1];
    r[2] += ds[k] * a[2] * a[2];
    r[3] += ds[k] * a[0] * a[1];
    r[4] += ds[k] * a[0] * a[2];
    r[5] += ds[k] * a[1] * a[2];
  }
  out[4] = t;
  return out;
}

namespace {

double dot6(const Tensor6& t, const std::array<double, 6>& q) {
  return t[0] * q[0] + t[1] * q[1] + t[2] * q[2] + t[3] * q[3] + t[4] * q[4] + t[5] * q[5];
}

constexpr double kFloor = 1e-300;
constexpr double kInverseRootTwo = 0.70710678118654752440;

// The standard normal distribution Phi(v) and its density at v. Phi comes from the tail
// it is small in (through erfc), so that both tails keep their digits and a plane far on
// the wrong side costs what the model says; beyond |v| = 1/sqrt 2 the density's
// exponential serves the tail too.
struct NormalAt {
  double cdf;
  double density;
};

NormalAt normal_at(double v) {
  const double e = elementary::exp(-0.5 * v * v);
  const double density = 0.3989422804014327 * e;
  const double u = std::fabs(v) * kInverseRootTwo;
  if (!(u >= 0.5)) return {0.5 * elementary::erfc(-v * kInverseRootTwo), density};
  const double tail = 0.5 * e * elementary::erfc_scaled(u);  // Phi(-|v|)
  return {v < 0.0 ? tail : 1.0 - tail, density};
}

// log P(state) for one plane.
double plane_log_probability(double tau, bool twinned, const LikelihoodParameters& p) {
  const double z = (tau - p.threshold) / p.spread;
  const double eps = p.misclassified;
  // Phi(z) for a twinned plane, 1 - Phi(z) = Phi(-z) for an untwinned one.
  const double step = normal_at(twinned ? z : -z).cdf;
  const double prob = eps + (1.0 - 2.0 * eps) * step;
  return elementary::log(prob > kFloor || std::isnan(prob) ? prob : kFloor);  // not a number stays one
}

}  // namespace

std::array<double, 9> axes_of(const StressParameters& t) {
  const RotationMatrix m = euler_rotation(t.x[0], t.x[1], t.x[2]);
  // Column j of the Euler matrix is the axis of sigma j+1. The single-precision matrix
  // is made orthonormal again in double precision (Gram-Schmidt on the first two).
  std::array<double, 9> a{};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) a[3 * j + k] = m[3 * j + k];
  auto norm = [](double* v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) v[k] /= n;
  };
  norm(&a[0]);
  const double d = a[0] * a[3] + a[1] * a[4] + a[2] * a[5];
  for (int k = 0; k < 3; ++k) a[3 + k] -= d * a[k];
  norm(&a[3]);
  a[6] = a[1] * a[5] - a[2] * a[4];
  a[7] = a[2] * a[3] - a[0] * a[5];
  a[8] = a[0] * a[4] - a[1] * a[3];
  return a;
}

StressParameters parameters_of(const std::array<double, 9>& a, double ratio) {
  // Entries of the Euler matrix r (column j = axis j): r[2] = sin b sin a, r[5] = -sin b
  // cos a, r[6] = sin c sin b, r[7] = cos c sin b, r[8] = cos b.
  const double cb = a[8] > 1.0 ? 1.0 : (a[8] < -1.0 ? -1.0 : a[8]);
  double ea = 0.0, eb = elementary::acos(cb), ec = 0.0;
  if (elementary::hypot(a[6], a[7]) > 1e-12) {
    ea = elementary::atan2(a[2], -a[5]);
    ec = elementary::atan2(a[6], a[7]);
  } else {
    // sigma 3 vertical: the first and last angles turn about the same axis; c is 0 and
    // r[0] = cos a, r[1] = -sin a cos b.
    ea = elementary::atan2(-a[1] / cb, a[0]);
  }
  StressParameters t;
  t.x = {static_cast<float>(ea), static_cast<float>(eb), static_cast<float>(ec), static_cast<float>(ratio)};
  return t;
}

double twin_probability(double tau, const LikelihoodParameters& p) {
  const double z = (tau - p.threshold) / p.spread;
  return p.misclassified + (1.0 - 2.0 * p.misclassified) * normal_at(z).cdf;
}

TwinLikelihood::TwinLikelihood(const TwinDataSet& data) {
  const int n = data.size();
  products_.resize(static_cast<std::size_t>(n));
  twinned_.resize(static_cast<std::size_t>(n));
  grain_index_.resize(static_cast<std::size_t>(n));
  std::map<std::int32_t, int> grains;
  for (int i = 0; i < n; ++i) {
    const TwinPlane pl = data.plane(i);
    const double p[3] = {pl.pole[0], pl.pole[1], pl.pole[2]};
    const double g[3] = {pl.glide[0], pl.glide[1], pl.glide[2]};
    products_[i] = {p[0] * g[0],          p[1] * g[1],          p[2] * g[2],
                    p[0] * g[1] + p[1] * g[0], p[0] * g[2] + p[2] * g[0], p[1] * g[2] + p[2] * g[1]};
    twinned_[i] = pl.twinned ? 1 : 0;
    const auto [it, added] = grains.try_emplace(pl.grain, static_cast<int>(grains.size()));
    grain_index_[i] = it->second;
  }
  grain_count_ = static_cast<int>(grains.size());
}

double TwinLikelihood::shear_stress(const LikelihoodParameters& p, int i) const {
  return dot6(geographic_tensor(p), products_[i]);
}

double TwinLikelihood::log_likelihood(const LikelihoodParameters& p) const {
  const Tensor6 t = geographic_tensor(p);
  double sum = 0.0;
  for (std::size_t i = 0; i < products_.size(); ++i) {
    sum += plane_log_probability(dot6(t, products_[i]), twinned_[i] != 0, p);
  }
  return sum;
}

double TwinLikelihood::add_plane(const LikelihoodParameters& p, const std::array<Tensor6, 5>& rates, int i,
                                 LikelihoodGradient& gradient) const {
  const std::array<double, 6>& q = products_[i];
  const double tau = dot6(rates[4], q);
  const double z = (tau - p.threshold) / p.spread;
  const double eps = p.misclassified;
  const double sign = twinned_[i] != 0 ? 1.0 : -1.0;
  const NormalAt normal = normal_at(sign * z);
  const double step = normal.cdf;  // Phi(sign z)
  const double prob = eps + (1.0 - 2.0 * eps) * step;
  if (std::isnan(prob)) return prob;
  if (!(prob > kFloor)) return elementary::log(kFloor);
  // d log P / dz, then through z = (tau - tau_c) / w.
  const double density = normal.density;
  const double dz = (1.0 - 2.0 * eps) * sign * density / prob;
  for (int m = 0; m < 4; ++m) gradient[m] += dz * dot6(rates[m], q) / p.spread;
  gradient[kThreshold] -= dz / p.spread;
  gradient[kLogSpread] -= dz * z;
  gradient[kLogit] += (1.0 - 2.0 * step) * eps * (1.0 - 2.0 * eps) / prob;
  return elementary::log(prob);
}

double TwinLikelihood::log_likelihood(const LikelihoodParameters& p, LikelihoodGradient& gradient) const {
  gradient.fill(0.0);
  const std::array<Tensor6, 5> rates = tensor_rates(p, geographic_tensor(p));
  double sum = 0.0;
  for (int i = 0; i < size(); ++i) sum += add_plane(p, rates, i, gradient);
  return sum;
}

void TwinLikelihood::grain_gradients(const LikelihoodParameters& p, std::span<LikelihoodGradient> per_grain) const {
  for (int g = 0; g < grain_count_; ++g) per_grain[g].fill(0.0);
  const std::array<Tensor6, 5> rates = tensor_rates(p, geographic_tensor(p));
  for (int i = 0; i < size(); ++i) add_plane(p, rates, i, per_grain[grain_index_[i]]);
}

void TwinLikelihood::grain_log_likelihoods(const LikelihoodParameters& p, std::span<double> per_grain) const {
  const Tensor6 t = geographic_tensor(p);
  for (int g = 0; g < grain_count_; ++g) per_grain[g] = 0.0;
  for (std::size_t i = 0; i < products_.size(); ++i) {
    per_grain[grain_index_[i]] += plane_log_probability(dot6(t, products_[i]), twinned_[i] != 0, p);
  }
}

}  // namespace tavrin::core
