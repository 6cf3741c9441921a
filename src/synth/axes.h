// Directions of the synthetic-data tool: stress axes given by azimuth and plunge, the
// angle between two lines, and the parameter vector under which the program's misfit
// sees a chosen tensor.
//
// Notation: x east, y north, z up. Azimuths in degrees clockwise from north; plunges in
// degrees, positive downward. These vectors are worked in double precision; only the
// parameter vector handed to the program is single precision, as the program keeps it.
#pragma once

#include "core/double_vectors.h"
#include "core/stress_tensor.h"

namespace tavrin::synth {

// The algebra of vectors in double precision (core/double_vectors.h).
using Vec3 = core::Vec3d;
using core::cross;
using core::dot;
using core::normalized;
using core::plus;
using core::scaled;

// Unit vector of the line of azimuth az and plunge pl, pointing down for pl > 0.
Vec3 axis_from_azimuth_plunge(double az_deg, double pl_deg);

// Azimuth (0 <= az < 360) and plunge (0 .. 90) of a line, read on its downward end.
struct AzimuthPlunge {
  double azimuth = 0.0;
  double plunge = 0.0;
};
AzimuthPlunge azimuth_plunge(const Vec3& line);

// Angle in degrees between two lines (0 .. 90): their senses do not matter.
double line_angle_deg(const Vec3& a, const Vec3& b);

// A reduced stress tensor: sigma 1 (most compressive) and sigma 3 as unit vectors,
// perpendicular, and the ratio R of the program (0 .. 1).
struct Tensor {
  Vec3 sigma1{};
  Vec3 sigma2{};
  Vec3 sigma3{};
  double ratio = 0.0;
};

// The tensor whose sigma 1 is exactly the given one and whose sigma 3 is the given one
// made perpendicular to it; sigma 2 completes the right-handed set.
Tensor make_tensor(const Vec3& sigma1, const Vec3& sigma3, double ratio);

// Euler angles (z-x-z, radians) and ratio under which the program's rotation matrix has
// sigma 1 as its first column and sigma 3 as its third, up to sense: x[0..2] the
// angles, x[3] the ratio.
core::StressParameters parameter_vector(const Tensor& t);

}  // namespace tavrin::synth
