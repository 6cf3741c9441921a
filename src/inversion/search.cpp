// The initial search: one candidate tensor per trial, drawn at random or fixed by the
// user's search record according to the search mode, and the program's own generator.
//
// Notation: frame x east, y north, z up. An axis given by azimuth az (degrees clockwise
// from north) and plunge pl (degrees, positive downward) has the angle
// phi = (450 - az) rem 360 from the x axis, counter-clockwise, and the unit vector
// (cos pl cos phi, cos pl sin phi, -sin pl). Degrees become radians by 0.017453294; the
// random angles span 0 .. pi with pi = 3.141593 from the run state, pi/2 formed as
// 0.5 pi and 2 pi as 2.0 pi. Candidate angles e1, e2, e3 are the z-x-z Euler angles of
// the tensor's principal frame, reversed and negated by the driver before the misfit.
#include "inversion/search.h"

#include <cmath>

#include "records/record_io.h"

namespace tavrin::inversion {

namespace {

constexpr float kDegToRad = 0.017453294f;

// Single-precision 2^-31: the generator's integers become fractions of one.
constexpr float kTwoToMinus31 = 4.656613E-10f;

float clamp_unit(float v) {
  if (v > 1.0f) return 1.0f;
  if (v < -1.0f) return -1.0f;
  return v;
}

struct Axis {
  float phi, theta;  // radians
  float x, y, z;     // unit vector, pointing down for a positive plunge
};

Axis axis_from(std::int32_t az, std::int32_t pl) {
  Axis a;
  a.phi = kDegToRad * static_cast<float>((std::int64_t{450} - az) % 360);
  a.theta = kDegToRad * static_cast<float>(pl);
  a.x = std::cos(a.theta) * std::cos(a.phi);
  a.y = std::cos(a.theta) * std::sin(a.phi);
  a.z = -std::sin(a.theta);
  return a;
}

// Euler angles of the frame whose sigma 3 is u3 and whose sigma 1 is as close to u1
// as a direction perpendicular to u3 can be. Only the horizontal part of u1 is used;
// a vertical sigma 3 leaves the azimuth of sigma 1 to fix the frame.
void angles_from_axes(float pi, float phi1, float u1x, float u1y, float u3x, float u3y, float u3z,
                      float& e1, float& e2, float& e3) {
  const float h = std::sqrt(u3x * u3x + u3y * u3y);
  if (h > 0.001f) {
    // (c, s, 0) is the horizontal line perpendicular to the vertical plane of sigma 3.
    const float c = u3y / h;
    const float sn = -(u3x / h);
    const float t = clamp_unit(c * u1x + sn * u1y);
    e3 = pi - std::acos(t);
    e2 = std::acos(clamp_unit(-u3z));
    e1 = std::asin(clamp_unit(sn));
    if (c < 0.0f) e1 = pi - e1;
    if (e1 < 0.0f) e1 = e1 + 2.0f * pi;
  } else {
    e3 = 0.0f;
    e2 = 0.0f;
    e1 = phi1;
  }
}

// The same principal axes with e1 brought into 0 .. pi.
void normalise(float pi, float& e1, float& e2, float& e3) {
  if (!(pi > e1)) {
    e1 = e1 - pi;
    e2 = pi - e2;
    e3 = pi - e3;
  }
}

void draw(RunState& s, float& value, float scale) { RINDU(s.tiraz.iseed, value, scale); }

}  // namespace

// Multiplicative congruential step: the product modulo 2^32 kept to its low 31 bits.
// Done in unsigned arithmetic, where wrapping is defined, so a negative seed works too.
void RANDU(std::int32_t ix, std::int32_t& iy, float& u) {
  const std::uint32_t product = static_cast<std::uint32_t>(ix) * 65539u;
  iy = static_cast<std::int32_t>(product & 0x7FFFFFFFu);
  u = static_cast<float>(iy) * kTwoToMinus31;
}

void RINDU(std::int32_t& iseed, float& value, float scale) {
  std::int32_t iy = 0;
  float u = 0.0f;
  RANDU(iseed, iy, u);
  iseed = iy;
  value = u * scale;
}

void EULAZ(RunState& s, SearchState& st, int k, float& e1, float& e2, float& e3, float& r) {
  const std::int32_t mode = s.tiraz.mode;
  const float pi = s.block.pi;
  const bool known_mode = mode >= 1 && mode <= 6;
  records::Units& u = s.units;

  std::int32_t az1 = 0, pl1 = 0, az3 = 0, pl3 = 0;
  const bool first = (k == 1);
  if (first || !known_mode) {
    if (mode != 1) {
      records::read_list(u, kParametersUnit, az1, pl1, az3, pl3, r);
      records::write(u, kOutputUnit,
                     "(T20,'    PARAMETRES CHOISIS,  SIGMA 1   DIR=',I3,'  PEND=',I2,T86,'*',/,"
                     "T20,'*    SIGMA 3  DIR=',I3,'  PEND=',I2,'   R=',F7.4,T86,'*')",
                     az1, pl1, az3, pl3, r);
    }
    records::write(u, kOutputUnit,
                   "(T20,'*******************************************************************',//)");
  }

  if (first) {
    // Work out the axes of the record once; later trials of modes 2 and 3 reuse them.
    const Axis s1 = axis_from(az1, pl1);
    const Axis s3 = axis_from(az3, pl3);
    if (mode == 2 || mode == 4 || mode == 5) {
      st.phi1 = s1.phi;
      st.theta1 = s1.theta;
      st.s1x = s1.x;
      st.s1y = s1.y;
    }
    if (mode == 3 || mode == 4 || mode == 5) {
      st.phi3 = s3.phi;
      st.theta3 = s3.theta;
    }
    if (mode == 4 || mode == 5) {
      angles_from_axes(pi, st.phi1, st.s1x, st.s1y, s3.x, s3.y, s3.z, e1, e2, e3);
      normalise(pi, e1, e2, e3);
      if (mode == 4) draw(s, r, 1.0f);
      return;
    }
  }

  switch (mode) {
    case 1:
      draw(s, e3, pi);
      draw(s, e2, pi);
      draw(s, e1, pi);
      draw(s, r, 1.0f);
      break;
    case 2: {
      // A random sigma 3 in the plane perpendicular to sigma 1: omega turns it about
      // sigma 1, starting from the horizontal line of that plane.
      float omega = 0.0f;
      draw(s, omega, pi);
      const float kk = -std::sin(st.theta1) * std::sin(omega);
      const float u3x = std::cos(st.phi1) * kk - std::sin(st.phi1) * std::cos(omega);
      const float u3y = std::sin(st.phi1) * kk + std::cos(st.phi1) * std::cos(omega);
      const float u3z = -std::cos(st.theta1) * std::sin(omega);
      angles_from_axes(pi, st.phi1, st.s1x, st.s1y, u3x, u3y, u3z, e1, e2, e3);
      normalise(pi, e1, e2, e3);
      draw(s, r, 1.0f);
      break;
    }
    case 3:
      // Sigma 3 fixed, sigma 1 turned about it at random.
      draw(s, e3, pi);
      e2 = 0.5f * pi - st.theta3;
      e1 = st.phi3 - 0.5f * pi;
      if (e1 < 0.0f) e1 = e1 + 2.0f * pi;
      normalise(pi, e1, e2, e3);
      draw(s, r, 1.0f);
      break;
    case 4:
      draw(s, r, 1.0f);
      break;
    default:
      // Mode 5 keeps its tensor; mode 6 and unknown modes set no angle.
      break;
  }
}

}  // namespace tavrin::inversion
