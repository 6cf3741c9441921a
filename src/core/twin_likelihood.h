// The likelihood of a sample's twin states under a stress tensor, a threshold and two
// rates of disorder. Each plane is taken to have twinned with probability
//
//   P(twinned | tau) = eps + (1 - 2 eps) Phi((tau - tau_c) / w)
//
// where tau is the resolved shear stress of the reduced tensor on the plane along its
// glide direction, tau_c the critical resolved shear stress on the reduced scale, w the
// spread of the threshold (measurement error of the planes and grain-to-grain
// variation of the critical stress, on the same scale), Phi the standard normal
// distribution and eps the rate of planes whose twin state disagrees with any tensor of
// the family (misclassified, or twinned by another event). The planes are independent
// given the parameters.
//
// Frame x east, y north, z up. The tensor is given by its principal axes, sigma 1, 2, 3
// as the rows of an orthonormal matrix, and R = (s3 - s2)/(s3 - s1); the principal
// values are (R - 2)/3, (1 - 2R)/3, (R + 1)/3 along them (compression negative,
// s3 - s1 = 1), and tau = sum_k s_k (a_k . pole)(a_k . glide), the value the misfit
// ranks. Double precision throughout: this arithmetic is not the classic run's.
//
// The object copies what it needs of the data set and is then only read: any number of
// threads may evaluate at once, and an evaluation allocates nothing.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/stress_tensor.h"
#include "core/twin_data.h"

namespace tavrin::core {

struct LikelihoodParameters {
  std::array<double, 9> axes{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row k: the unit axis of sigma k+1
  double ratio = 0.5;          // R
  double threshold = 0.25;     // tau_c, reduced units
  double spread = 0.02;        // w, reduced units, above 0
  double misclassified = 0.0;  // eps, within 0 .. 0.5
};

// The axes of the core's parameters (three Euler angles), and back. The angles found
// for axes give the same axes again; axes must form a proper rotation.
std::array<double, 9> axes_of(const StressParameters& t);
StressParameters parameters_of(const std::array<double, 9>& axes, double ratio);

// The numbers the gradient is taken along: a small turn (radians) of all three axes
// about the geographic x, y and z axes, a_k -> T(w) a_k, taken at w = 0; R; tau_c;
// log w; and u = logit(2 eps), so that eps = 0.5 / (1 + e^-u).
enum LikelihoodNumber { kTurnX = 0, kTurnY, kTurnZ, kRatio, kThreshold, kLogSpread, kLogit, kLikelihoodNumbers };
using LikelihoodGradient = std::array<double, kLikelihoodNumbers>;

// The probability that a plane of shear stress tau twinned under p's threshold,
// spread and misclassified rate.
double twin_probability(double tau, const LikelihoodParameters& p);

// p's tensor in the geographic frame as six entries, xx, yy, zz, xy, xz, yz: tau on a
// plane is their dot product with the plane's products (TwinLikelihood::products).
using Tensor6 = std::array<double, 6>;
Tensor6 geographic_tensor(const LikelihoodParameters& p);

// The rates of that tensor t (= geographic_tensor(p)) along the turns about x, y, z and
// along R, in the same six-entry form; the fifth entry is t itself.
std::array<Tensor6, 5> tensor_rates(const LikelihoodParameters& p, const Tensor6& t);

class TwinLikelihood {
 public:
  explicit TwinLikelihood(const TwinDataSet& data);

  int size() const { return static_cast<int>(twinned_.size()); }
  int grain_count() const { return grain_count_; }
  // The grain of plane i counted from 0 in the order grains first appear.
  int grain_index(int i) const { return grain_index_[i]; }
  bool twinned(int i) const { return twinned_[i] != 0; }
  // Plane i's six products of pole and glide components, xx, yy, zz, xy + yx, xz + zx,
  // yz + zy.
  const std::array<double, 6>& products(int i) const { return products_[static_cast<std::size_t>(i)]; }

  // The resolved shear stress of p's tensor on plane i.
  double shear_stress(const LikelihoodParameters& p, int i) const;

  // The natural logarithm of the likelihood of every twin state; minus infinity never
  // occurs (a probability is kept above 1e-300), while parameters that are not numbers
  // give a value that is not a number.
  double log_likelihood(const LikelihoodParameters& p) const;

  // The same, with its gradient along the numbers of LikelihoodNumber into gradient.
  double log_likelihood(const LikelihoodParameters& p, LikelihoodGradient& gradient) const;

  // The same sum split by grain: per_grain[g] (at least grain_count() entries) receives
  // the log-likelihood of grain g's planes.
  void grain_log_likelihoods(const LikelihoodParameters& p, std::span<double> per_grain) const;

  // The gradient of each grain's part (at least grain_count() entries).
  void grain_gradients(const LikelihoodParameters& p, std::span<LikelihoodGradient> per_grain) const;

 private:
  // The log-probability of plane i's state and its gradient added into gradient.
  double add_plane(const LikelihoodParameters& p, const std::array<std::array<double, 6>, 5>& rates, int i,
                   LikelihoodGradient& gradient) const;

  // Per plane the six products of pole and glide components, xx, yy, zz, xy + yx,
  // xz + zx, yz + zy, so that tau is a dot product with six entries of the tensor.
  std::vector<std::array<double, 6>> products_;
  std::vector<unsigned char> twinned_;
  std::vector<int> grain_index_;
  int grain_count_ = 0;
};

}  // namespace tavrin::core
