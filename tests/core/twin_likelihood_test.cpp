// The likelihood of the twin states: its shear stress is the one the misfit ranks, its
// value is the sum of the model's log-probabilities worked out plane by plane, the
// grains' parts add up to it, and the Euler angles of a set of axes give those axes back.
#include "core/twin_likelihood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry.h"
#include "test_planes.h"

namespace tavrin::core {
namespace {

double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

LikelihoodParameters with_tensor(const StressParameters& t) {
  LikelihoodParameters p;
  p.axes = axes_of(t);
  p.ratio = t.x[3];
  return p;
}

TEST(TwinLikelihood, ShearStressIsTheOneTheMisfitRanks) {
  const TwinDataSet data = testing::random_planes(30, 5);
  const TwinLikelihood likelihood(data);
  const StressParameters tensors[] = {
      {{0.0f, 0.0f, 0.0f, 0.5f}}, {{0.3f, 1.1f, -0.7f, 0.1f}}, {{2.5f, 0.2f, 1.9f, 0.9f}}, {{-1.0f, 2.9f, 0.4f, 0.0f}}};
  for (const StressParameters& t : tensors) {
    const RotationMatrix m = euler_rotation(t.x[0], t.x[1], t.x[2]);
    const LikelihoodParameters p = with_tensor(t);
    for (int i = 0; i < data.size(); ++i) {
      const TwinPlane pl = data.plane(i);
      EXPECT_NEAR(likelihood.shear_stress(p, i), plane_stress(m, t.x[3], pl.pole, pl.glide).shear, 2e-6)
          << "tensor " << t.x[0] << " plane " << i;
    }
  }
}

// Four planes of known shear stress (sigma 1 along x, sigma 3 along z: sin a cos a),
// two twinned and two not, one of each on the wrong side of the threshold.
TEST(TwinLikelihood, ValueIsTheSumOfEachPlanesLogProbability) {
  const double angles[] = {0.7, 0.2, 0.6, 0.1};
  const bool twinned[] = {true, true, false, false};
  TwinDataSet data;
  for (int i = 0; i < 4; ++i) {
    TwinPlane p = testing::plane_at(angles[i], twinned[i], i + 1);
    p.grain = i / 2 + 1;
    data.add(p);
  }
  const TwinLikelihood likelihood(data);
  struct Case {
    double threshold, spread, eps;
  } cases[] = {{0.3, 0.05, 0.0}, {0.3, 0.05, 0.1}, {0.2, 0.2, 0.45}, {0.45, 0.01, 0.0}};
  for (const Case& c : cases) {
    LikelihoodParameters p = with_tensor(StressParameters{{0.0f, 0.0f, 0.0f, 0.4f}});
    p.threshold = c.threshold;
    p.spread = c.spread;
    p.misclassified = c.eps;
    double direct = 0.0;
    for (int i = 0; i < 4; ++i) {
      const double tau = std::sin(angles[i]) * std::cos(angles[i]);
      const double up = c.eps + (1.0 - 2.0 * c.eps) * normal_cdf((tau - c.threshold) / c.spread);
      direct += std::log(std::max(1e-300, twinned[i] ? up : 1.0 - up));
      EXPECT_NEAR(twin_probability(tau, p), up, 1e-12);
    }
    // A plane 20 spreads on the wrong side with eps 0 is about 1e-89: still finite.
    EXPECT_NEAR(likelihood.log_likelihood(p), direct, 1e-6 * std::fabs(direct) + 1e-9) << c.threshold << " " << c.spread;
    std::vector<double> grains(2);
    likelihood.grain_log_likelihoods(p, grains);
    EXPECT_NEAR(grains[0] + grains[1], likelihood.log_likelihood(p), 1e-9);
    EXPECT_TRUE(std::isfinite(likelihood.log_likelihood(p)));
  }
  // Parameters that are not numbers give no number, never the floor's finite value.
  LikelihoodParameters broken = with_tensor(StressParameters{{0.0f, 0.0f, 0.0f, 0.4f}});
  broken.axes[0] = std::nan("");
  LikelihoodGradient g;
  EXPECT_TRUE(std::isnan(likelihood.log_likelihood(broken)));
  EXPECT_TRUE(std::isnan(likelihood.log_likelihood(broken, g)));
}

// The gradient against central differences of the value: a turn of the axes about each
// geographic axis, R, tau_c, log w and logit(2 eps), on random planes in several states.
TEST(TwinLikelihood, GradientIsTheRateOfTheValue) {
  const TwinDataSet data = testing::random_planes(40, 9);
  const TwinLikelihood likelihood(data);
  struct Case {
    StressParameters tensor;
    double threshold, spread, eps;
  } cases[] = {{{{0.3f, 1.1f, -0.7f, 0.3f}}, 0.1, 0.05, 0.1},
               {{{2.5f, 0.2f, 1.9f, 0.8f}}, 0.0, 0.2, 0.3},
               {{{-1.0f, 2.0f, 0.4f, 0.5f}}, 0.2, 0.01, 0.02},
               {{{0.0f, 0.0f, 0.0f, 0.1f}}, -0.1, 0.1, 1e-6}};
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
  for (const Case& c : cases) {
    LikelihoodParameters p = with_tensor(c.tensor);
    p.threshold = c.threshold;
    p.spread = c.spread;
    p.misclassified = c.eps;
    LikelihoodGradient g;
    const double value = likelihood.log_likelihood(p, g);
    EXPECT_DOUBLE_EQ(value, likelihood.log_likelihood(p));
    const double h = 1e-6;
    for (int n = 0; n < kLikelihoodNumbers; ++n) {
      LikelihoodParameters up = p, down = p;
      if (n <= kTurnZ) {
        up.axes = turned(p.axes, n, h);
        down.axes = turned(p.axes, n, -h);
      } else if (n == kRatio) {
        up.ratio += h, down.ratio -= h;
      } else if (n == kThreshold) {
        up.threshold += h, down.threshold -= h;
      } else if (n == kLogSpread) {
        up.spread *= std::exp(h), down.spread *= std::exp(-h);
      } else {
        const double u = std::log(2.0 * p.misclassified / (1.0 - 2.0 * p.misclassified));
        up.misclassified = 0.5 / (1.0 + std::exp(-(u + h)));
        down.misclassified = 0.5 / (1.0 + std::exp(-(u - h)));
      }
      const double rate = (likelihood.log_likelihood(up) - likelihood.log_likelihood(down)) / (2.0 * h);
      EXPECT_NEAR(g[n], rate, 1e-4 * (1.0 + std::fabs(rate))) << "number " << n << " spread " << c.spread;
    }
    // The grains' gradients add up to the whole.
    std::vector<LikelihoodGradient> grains(static_cast<std::size_t>(likelihood.grain_count()));
    likelihood.grain_gradients(p, grains);
    for (int n = 0; n < kLikelihoodNumbers; ++n) {
      double sum = 0.0;
      for (const LikelihoodGradient& q : grains) sum += q[n];
      EXPECT_NEAR(sum, g[n], 1e-9 * (1.0 + std::fabs(g[n])));
    }
  }
}

TEST(TwinLikelihood, EulerAnglesOfAxesGiveTheAxesBack) {
  const StressParameters tensors[] = {{{0.3f, 1.1f, -0.7f, 0.2f}},
                                      {{2.5f, 0.2f, 1.9f, 0.5f}},
                                      {{0.8f, 0.0f, 0.0f, 0.5f}},    // sigma 3 vertical
                                      {{0.8f, 3.14159265f, 0.0f, 0.5f}},  // sigma 3 vertical, turned over
                                      {{-2.0f, 1.5707964f, 3.0f, 0.7f}}};
  for (const StressParameters& t : tensors) {
    const std::array<double, 9> a = axes_of(t);
    const std::array<double, 9> back = axes_of(parameters_of(a, t.x[3]));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(back[k], a[k], 1e-6) << t.x[0] << " " << t.x[1] << " entry " << k;
    EXPECT_FLOAT_EQ(parameters_of(a, t.x[3]).x[3], t.x[3]);
  }
}

}  // namespace
}  // namespace tavrin::core
