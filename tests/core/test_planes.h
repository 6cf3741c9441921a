// Twin data sets for the core's tests: planes of random orientation, and planes whose
// resolved shear stress under the tensor with all angles 0 is a chosen value.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/twin_data.h"

namespace tavrin::core::testing {

// n planes of random orientation (unit pole, glide in the plane), about one in three
// twinned, identifiers 1..n.
inline TwinDataSet random_planes(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> g;
  TwinDataSet data;
  for (int i = 0; i < n; ++i) {
    float p[3] = {g(gen), g(gen), g(gen)};
    float q[3] = {g(gen), g(gen), g(gen)};
    const float pl = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (float& v : p) v /= pl;
    const float d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    for (int k = 0; k < 3; ++k) q[k] -= d * p[k];
    const float ql = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    TwinPlane plane;
    plane.identifier = i + 1;
    plane.grain = i / 3 + 1;
    plane.twinned = gen() % 3 == 0;
    for (int k = 0; k < 3; ++k) {
      plane.pole[k] = p[k];
      plane.glide[k] = q[k] / ql;
    }
    data.add(plane);
  }
  return data;
}

// A plane in the x-z plane whose pole is a above the x axis (radians): with all angles
// 0, sigma 1 along x and sigma 3 along z, its shear stress is sin a cos a, whatever R.
inline TwinPlane plane_at(double a, bool twinned, std::int32_t identifier = 1) {
  TwinPlane p;
  p.identifier = identifier;
  p.twinned = twinned;
  p.pole = {static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(std::sin(a))};
  p.glide = {static_cast<float>(-std::sin(a)), 0.0f, static_cast<float>(std::cos(a))};
  return p;
}

// The plane of plane_at whose shear stress is about t (-0.5 .. 0.5).
inline TwinPlane plane_with_shear(double t, bool twinned, std::int32_t identifier = 1) {
  return plane_at(0.5 * std::asin(2.0 * t), twinned, identifier);
}

}  // namespace tavrin::core::testing
