// The likelihood of a sample's twin states under two stress tensors, for a rock deformed
// twice. Each tensor k has its own threshold tau_c,k and spread w_k, as in
// core/twin_likelihood.h; Phi_k = Phi((tau_k - tau_c,k) / w_k) is the chance that event k
// twinned the plane, and one rate eps of misclassified planes applies to the sample:
//
//   both events on every grain (MixtureModel::SharedGrains): a plane twinned when either
//   event twinned it,
//     P(twinned) = eps + (1 - 2 eps) (1 - (1 - Phi_1)(1 - Phi_2));
//   two populations of grains (MixtureModel::Populations): every grain answers to one
//   event, the first with probability pi, and its planes are independent given it,
//     L(grain) = pi prod P_1(state) + (1 - pi) prod P_2(state),
//   P_k(twinned) = eps + (1 - 2 eps) Phi_k.
//
// The numbers the gradient is taken along: per tensor k (offset 6 k) a small turn of its
// axes about x, y, z (radians), R, tau_c and log w; then u = logit(2 eps); then, for
// populations, v = logit(pi).
//
// Units and frame as in core/twin_likelihood.h (reduced scale, s3 - s1 = 1; x east, y
// north, z up). The object is only read after construction: any number of threads may
// evaluate at once.
#pragma once

#include <array>

#include "core/twin_data.h"
#include "core/twin_likelihood.h"

namespace tavrin::core {

enum class MixtureModel { SharedGrains, Populations };

struct MixtureParameters {
  // Each tensor's axes, R, threshold and spread; their misclassified fields are not read.
  std::array<LikelihoodParameters, 2> tensors;
  double misclassified = 0.0;  // eps, within 0 .. 0.5
  double weight = 0.5;         // pi, the first population's share of grains (populations only)
};

enum MixtureNumber { kMixtureMisclassified = 12, kMixtureWeight = 13, kMixtureNumbers = 14 };
using MixtureGradient = std::array<double, kMixtureNumbers>;

class TwinMixtureLikelihood {
 public:
  TwinMixtureLikelihood(const TwinDataSet& data, MixtureModel model);

  MixtureModel model() const { return model_; }
  int size() const { return planes_.size(); }
  const TwinLikelihood& planes() const { return planes_; }

  // The natural logarithm of the likelihood of every twin state (a probability is kept
  // above 1e-300); with the gradient along MixtureNumber into gradient.
  double log_likelihood(const MixtureParameters& p) const;
  double log_likelihood(const MixtureParameters& p, MixtureGradient& gradient) const;

 private:
  TwinLikelihood planes_;
  MixtureModel model_;
};

}  // namespace tavrin::core
