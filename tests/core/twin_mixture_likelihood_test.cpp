// The likelihood of two events: each model comes down to the one-tensor likelihood when
// its second event can play no part, both are worked out plane by plane on a small set,
// and the gradient is the rate of the value along every number.
#include "core/twin_mixture_likelihood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "test_planes.h"

namespace tavrin::core {
namespace {

double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

LikelihoodParameters component(const StressParameters& t, double threshold, double spread) {
  LikelihoodParameters p;
  p.axes = axes_of(t);
  p.ratio = t.x[3];
  p.threshold = threshold;
  p.spread = spread;
  return p;
}

MixtureParameters mixture(double eps, double weight) {
  MixtureParameters m;
  m.tensors = {component({{0.3f, 1.1f, -0.7f, 0.3f}}, 0.1, 0.05), component({{2.5f, 0.2f, 1.9f, 0.8f}}, 0.05, 0.03)};
  m.misclassified = eps;
  m.weight = weight;
  return m;
}

// A second event whose threshold lies above every shear stress twins nothing, and a
// population of no grains holds nothing: either way the one-tensor likelihood remains.
TEST(TwinMixtureLikelihood, ComesDownToOneTensorWhenTheSecondPlaysNoPart) {
  const TwinDataSet data = testing::random_planes(45, 3);
  const TwinLikelihood one(data);
  MixtureParameters m = mixture(0.07, 1.0 - 1e-13);
  m.tensors[1].threshold = 5.0;  // shear stresses lie within -0.5 .. 0.5
  LikelihoodParameters single = m.tensors[0];
  single.misclassified = m.misclassified;
  const double expected = one.log_likelihood(single);
  for (MixtureModel model : {MixtureModel::SharedGrains, MixtureModel::Populations}) {
    EXPECT_NEAR(TwinMixtureLikelihood(data, model).log_likelihood(m), expected, 1e-9 * std::fabs(expected))
        << (model == MixtureModel::SharedGrains ? "both on every grain" : "populations");
  }
}

// Six planes in two grains: either model's value from its formula, plane by plane and
// grain by grain.
TEST(TwinMixtureLikelihood, ValueIsTheModelsProbabilityOfEveryState) {
  const TwinDataSet data = testing::random_planes(6, 17);
  const MixtureParameters m = mixture(0.04, 0.3);
  const TwinLikelihood planes(data);
  double shared = 0.0;
  double grain[2][2] = {{0.0, 0.0}, {0.0, 0.0}};  // [grain][tensor] log-likelihood
  for (int i = 0; i < data.size(); ++i) {
    double F[2];
    for (int k = 0; k < 2; ++k) {
      const LikelihoodParameters& t = m.tensors[k];
      F[k] = normal_cdf((planes.shear_stress(t, i) - t.threshold) / t.spread);
    }
    const double either = 1.0 - (1.0 - F[0]) * (1.0 - F[1]);
    const double up = m.misclassified + (1.0 - 2.0 * m.misclassified) * either;
    shared += std::log(data.twinned(i) ? up : 1.0 - up);
    for (int k = 0; k < 2; ++k) {
      const double upk = m.misclassified + (1.0 - 2.0 * m.misclassified) * F[k];
      grain[i / 3][k] += std::log(data.twinned(i) ? upk : 1.0 - upk);
    }
  }
  double populations = 0.0;
  for (auto& g : grain) populations += std::log(m.weight * std::exp(g[0]) + (1.0 - m.weight) * std::exp(g[1]));
  EXPECT_NEAR(TwinMixtureLikelihood(data, MixtureModel::SharedGrains).log_likelihood(m), shared, 1e-9);
  EXPECT_NEAR(TwinMixtureLikelihood(data, MixtureModel::Populations).log_likelihood(m), populations, 1e-9);
}

// Central differences of the value along each tensor's turns, R, tau_c and log w, the
// logit of 2 eps and the logit of pi, for either model.
TEST(TwinMixtureLikelihood, GradientIsTheRateOfTheValue) {
  const TwinDataSet data = testing::random_planes(60, 9);
  auto turned = [](std::array<double, 9> axes, int m, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int a = (m + 1) % 3, b = (m + 2) % 3;
    for (int k = 0; k < 3; ++k) {
      const double va = axes[3 * k + a], vb = axes[3 * k + b];
      axes[3 * k + a] = c * va - s * vb;
      axes[3 * k + b] = s * va + c * vb;
    }
    return axes;
  };
  auto moved = [&](MixtureParameters p, int n, double h) {
    if (n < 12) {
      LikelihoodParameters& t = p.tensors[n / 6];
      switch (n % 6) {
        case 3: t.ratio += h; break;
        case 4: t.threshold += h; break;
        case 5: t.spread *= std::exp(h); break;
        default: t.axes = turned(t.axes, n % 6, h);
      }
    } else if (n == kMixtureMisclassified) {
      const double u = std::log(2.0 * p.misclassified / (1.0 - 2.0 * p.misclassified)) + h;
      p.misclassified = 0.5 / (1.0 + std::exp(-u));
    } else {
      const double v = std::log(p.weight / (1.0 - p.weight)) + h;
      p.weight = 1.0 / (1.0 + std::exp(-v));
    }
    return p;
  };
  const MixtureParameters points[] = {mixture(0.1, 0.4), mixture(1e-5, 0.8)};
  for (MixtureModel model : {MixtureModel::SharedGrains, MixtureModel::Populations}) {
    const TwinMixtureLikelihood likelihood(data, model);
    for (const MixtureParameters& p : points) {
      MixtureGradient g;
      const double value = likelihood.log_likelihood(p, g);
      EXPECT_DOUBLE_EQ(value, likelihood.log_likelihood(p));
      const double h = 1e-6;
      for (int n = 0; n < kMixtureNumbers; ++n) {
        const double rate =
            (likelihood.log_likelihood(moved(p, n, h)) - likelihood.log_likelihood(moved(p, n, -h))) / (2.0 * h);
        EXPECT_NEAR(g[n], rate, 1e-4 * (1.0 + std::fabs(rate)))
            << (model == MixtureModel::SharedGrains ? "shared" : "populations") << " number " << n << " eps "
            << p.misclassified;
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::core
