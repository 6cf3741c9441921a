// The quasi-Newton descent both likelihood fits climb with (the one tensor's and the
// mixture's): BFGS on the inverse curvature, with backtracking steps that lower the cost
// by a share of the slope's promise. The fits move in free numbers about a base (the
// axes a small turn is taken from): after every step the caller's recentre moves the
// base to the new point and sets the turn back to 0, so that the gradient is always the
// one the likelihood gives.
//
// What stops it: options.max_steps steps; a step along which no halving of the step
// lowers the cost enough; a gain below 1e-10 with a gradient shorter than 1e-4; and,
// when options.kink_stop is on, a step the line search had to cut a hundredfold that
// gained below 1e-8 (a kink: a bound, or a plane at the edge of a tail, where the slope
// no longer promises what it gives and halving on costs evaluations for nothing).
//
// The arithmetic is done in index order, in double precision, and repeats to the bit.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "analyses/bounded_parameters.h"
#include "core/run_control.h"

namespace tavrin::analyses {

struct QuasiNewtonOptions {
  int max_steps = 100;     // steps of the descent at most
  bool kink_stop = true;   // stop at a kink (see above)
};

template <std::size_t N, class Base>
struct QuasiNewtonResult {
  Base base;                 // the base at the end
  std::array<double, N> x{};  // the point about it
  double value = 0.0;        // the cost there
  int evaluations = 0;       // of the cost and its gradient
};

// Descends from x about base. cost(base, x, gradient) returns the cost at x and writes
// its gradient; recentre(base, x) moves base to x and sets x's turn to 0. The run's
// control is ticked once a step (it may throw core::Stopped).
template <std::size_t N, class Base, class Cost, class Recentre>
QuasiNewtonResult<N, Base> quasi_newton(Base base, std::array<double, N> x, const Cost& cost, const Recentre& recentre,
                                        const QuasiNewtonOptions& options) {
  using Point = std::array<double, N>;
  constexpr int kDim = static_cast<int>(N);
  // The inverse curvature before the first step has measured it, and the promise a
  // step must keep.
  constexpr double kFirstCurvature = 1.0e-4;
  constexpr double kSufficientDecrease = 1.0e-4;
  constexpr int kHalvings = 20;
  Point g;
  double f = cost(base, x, g);
  int evaluations = 1;
  std::array<Point, N> h{};
  const auto reset = [&] {
    for (int i = 0; i < kDim; ++i) {
      h[i].fill(0.0);
      h[i][i] = kFirstCurvature;
    }
  };
  reset();
  bool scaled = false;
  for (int it = 0; it < options.max_steps; ++it) {
    core::tick_current_control();
    Point d{};
    for (int i = 0; i < kDim; ++i)
      for (int j = 0; j < kDim; ++j) d[i] -= h[i][j] * g[j];
    double slope = dot(d, g);
    if (!(slope < 0.0)) {  // not a descent: start the curvature again
      reset();
      for (int i = 0; i < kDim; ++i) d[i] = -kFirstCurvature * g[i];
      slope = dot(d, g);
      if (!(slope < 0.0)) break;
    }
    double t = 1.0;
    Point y_point, g_new;
    double f_new = f;
    bool moved = false;
    for (int k = 0; k < kHalvings; ++k) {
      for (int i = 0; i < kDim; ++i) y_point[i] = x[i] + t * d[i];
      f_new = cost(base, y_point, g_new);
      ++evaluations;
      if (f_new <= f + kSufficientDecrease * t * slope) {
        moved = true;
        break;
      }
      t *= 0.5;
    }
    if (!moved) break;
    Point s, y;
    for (int i = 0; i < kDim; ++i) {
      s[i] = y_point[i] - x[i];
      y[i] = g_new[i] - g[i];
    }
    x = y_point;
    recentre(base, x);
    const double gain = f - f_new;
    f = f_new;
    g = g_new;
    const double sy = dot(s, y);
    if (sy > 1.0e-12) {
      if (!scaled) {
        const double scale = sy / dot(y, y);
        for (int i = 0; i < kDim; ++i) {
          h[i].fill(0.0);
          h[i][i] = scale;
        }
        scaled = true;
      }
      Point hy{};
      for (int i = 0; i < kDim; ++i)
        for (int j = 0; j < kDim; ++j) hy[i] += h[i][j] * y[j];
      const double yhy = dot(y, hy);
      for (int i = 0; i < kDim; ++i)
        for (int j = 0; j < kDim; ++j)
          h[i][j] += ((sy + yhy) * s[i] * s[j]) / (sy * sy) - (hy[i] * s[j] + s[i] * hy[j]) / sy;
    }
    if (gain < 1.0e-10 && std::sqrt(dot(g, g)) < 1.0e-4) break;
    if (options.kink_stop && gain < 1.0e-8 && t < 1.0e-2) break;
  }
  return QuasiNewtonResult<N, Base>{base, x, f, evaluations};
}

}  // namespace tavrin::analyses
