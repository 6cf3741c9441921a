// Notation: x east, y north, z up; azimuth clockwise from north, plunge positive down.
// Angles are computed in double precision with std::numbers::pi.
#include "synth/axes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/elementary_functions.h"

namespace tavrin::synth {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
}

Vec3 axis_from_azimuth_plunge(double az_deg, double pl_deg) { return core::line_from_azimuth_plunge(az_deg, pl_deg); }

AzimuthPlunge azimuth_plunge(const Vec3& line) {
  const Vec3 down = line[2] > 0.0 ? scaled(line, -1.0) : line;
  AzimuthPlunge r;
  r.plunge = core::elementary::asin(std::clamp(-down[2], -1.0, 1.0)) / kDeg;
  // A vertical line has no azimuth of its own: it is given as 0.
  r.azimuth = core::elementary::hypot(down[0], down[1]) < 1e-9 ? 0.0 : core::elementary::atan2(down[0], down[1]) / kDeg;
  if (r.azimuth < 0.0) r.azimuth += 360.0;
  if (r.azimuth >= 360.0) r.azimuth -= 360.0;
  return r;
}

double line_angle_deg(const Vec3& a, const Vec3& b) {
  const double c = std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b));
  return core::elementary::acos(std::min(c, 1.0)) / kDeg;
}

Tensor make_tensor(const Vec3& sigma1, const Vec3& sigma3, double ratio) {
  Tensor t;
  t.sigma1 = normalized(sigma1);
  // Remove from sigma 3 its part along sigma 1 (a fraction of a degree at most).
  t.sigma3 = normalized(plus(sigma3, scaled(t.sigma1, -dot(sigma3, t.sigma1))));
  t.sigma2 = cross(t.sigma3, t.sigma1);
  t.ratio = ratio;
  return t;
}

// The program's matrix of Euler angles (a, b, c) has the columns
//   1: (cc ca - sc sa cb, -(cc sa cb + sc ca), sb sa)
//   2: (sc ca cb + cc sa, cc ca cb - sc sa, -sb ca)
//   3: (sc sb, cc sb, cb)
// so b follows from the z component of sigma 3, c from its horizontal direction, and a
// from the z components of sigma 1 and sigma 2. Sigma 3 is taken on its upward end,
// which keeps sin b >= 0; a vertical sigma 3 leaves only a + c defined.
core::StressParameters parameter_vector(const Tensor& t) {
  Vec3 s3 = t.sigma3;
  Vec3 s1 = t.sigma1;
  if (s3[2] < 0.0) s3 = scaled(s3, -1.0);
  const Vec3 s2 = cross(s3, s1);  // right-handed: column 2 = column 3 x column 1
  const double sb = core::elementary::hypot(s3[0], s3[1]);
  double a, b, c;
  if (sb < 1e-9) {
    b = 0.0;
    c = 0.0;
    a = core::elementary::atan2(-s1[1], s1[0]);
  } else {
    b = core::elementary::atan2(sb, s3[2]);
    c = core::elementary::atan2(s3[0], s3[1]);
    a = core::elementary::atan2(s1[2], -s2[2]);
  }
  core::StressParameters x;
  x.x[0] = static_cast<float>(a);
  x.x[1] = static_cast<float>(b);
  x.x[2] = static_cast<float>(c);
  x.x[3] = static_cast<float>(t.ratio);
  return x;
}

}  // namespace tavrin::synth
