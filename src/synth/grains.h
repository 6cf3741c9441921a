// Calcite grains drawn at random: a c axis uniform on the sphere and the poles of its
// three e-twin planes, plus the small random tilt that stands for measurement error.
//
// Notation: x east, y north, z up; unit vectors in double precision. The pole of an
// e-twin plane lies 26.25 degrees from the c axis; the three poles of a grain are
// 120 degrees apart about it.
#pragma once

#include <array>

#include "synth/axes.h"
#include "core/split_mix.h"

namespace tavrin::synth {

inline constexpr double kTwinPoleAngleDeg = 26.25;

struct Grain {
  Vec3 c_axis{};
  std::array<Vec3, 3> poles{};
};

// A unit vector uniform on the sphere.
Vec3 uniform_direction(core::SplitMixStream& rng);

// A grain with a random c axis and its three e-twin poles (a random turn about the axis).
Grain draw_grain(core::SplitMixStream& rng);

// v tilted by an angle drawn from a normal law of standard deviation spread_deg, in a
// random direction about v. A spread of 0 returns v and draws nothing.
Vec3 tilt(const Vec3& v, double spread_deg, core::SplitMixStream& rng);

// Glide direction of a twin plane: the part of the c axis perpendicular to the pole,
// on the side of the c axis that makes an acute angle with the pole.
Vec3 glide_direction(const Vec3& pole, const Vec3& c_axis);

}  // namespace tavrin::synth
