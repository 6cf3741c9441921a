// The result report of a stress tensor and the final listing of shear stresses.
//
// Notation: x east, y north, z up. An axis is reported by its azimuth clockwise from
// north and its plunge, positive downward; every axis is first turned to point down.
// Angles in degrees use pi = 3.141593. The reduced tensor has principal values
// (R - 2)/3, (1 - 2R)/3, (R + 1)/3 along axes 1, 2, 3: sigma 1 is the most negative
// (compression negative), and R = (s3 - s2)/(s3 - s1) lies in 0..1 once the axes are
// labelled in order.
#include "inversion/report.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "inversion/geometry.h"
#include "inversion/misfit.h"
#include "records/record_io.h"

namespace tavrin::inversion {

namespace {

constexpr float kPi = 3.141593f;

constexpr std::string_view kAxisLine =
    "(T20,'SIGMA ',I1,'   DIRECTION   ',F5.0,'   PENDAGE   ',F5.0,T80,F6.3,/)";
constexpr std::string_view kValueLine = "(T20,'VALEUR DE LA FONCTION  ',F10.2,'  RAPPORT R ',F6.3,T80,F6.3,//)";
constexpr std::string_view kIdentifiers = "(14(1X,I4))";
constexpr std::string_view kStarLine = "(/,T10,'******************************************',/)";
constexpr std::string_view kFinalIdentifiers = "(/,14(3X,I4,2X))";
constexpr std::string_view kFinalStresses = "(14(1X,F7.3,1X))";

float clamp_unit(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

// Principal axes of x into pax, each pointing down. The reversed, negated angles give
// the transpose of the misfit's matrix, so axis i is (pax(i), pax(i+3), pax(i+6)).
void principal_axes(RunState& s, const ParamVector& x) {
  CHAX(s, -x(3), -x(2), -x(1));
  auto& pax = s.mec.pax;
  for (int k = 1; k <= 9; ++k) pax[k] = s.cha.rmat[k];
  for (int i = 1; i <= 3; ++i) {
    if (pax[i + 6] > 0.0f) {
      pax[i] = -pax[i];
      pax[i + 3] = -pax[i + 3];
      pax[i + 6] = -pax[i + 6];
    }
  }
}

// Identifier of plane p, negative when the plane is untwinned.
std::int32_t signed_identifier(const RunState& s, std::int32_t p) { return s.sort.isort[p] * s.fonso.itw[p]; }

}  // namespace

void RECTIF(RunState& s, float& a, float& b, float& c, float& r) {
  const auto& pax = s.mec.pax;
  if (r < 0.0f) {
    // sigma 2 and sigma 3 exchange: the new angles are those of the Euler matrix whose
    // third column is the old axis 2.
    const float ax = pax[1], ay = pax[4];
    const float bx = pax[2], by = pax[5], bz = pax[8];
    const float sh = std::sqrt(bx * bx + by * by);
    if (sh > 0.0001f) {
      const float U = by / sh;
      const float V = -(bx / sh);
      const float W = ax * U + ay * V;
      c = kPi - std::acos(clamp_unit(W));
      b = std::acos(clamp_unit(-bz));
      a = std::asin(clamp_unit(V));
      if (U < 0.0f) a = kPi - a;
      if (a < 0.0f) a = a + 2.0f * kPi;
    } else {
      // Axis 2 vertical: the first angle alone places axis 1, which is then horizontal.
      // The arc cosine gives only the half turn with a positive north component; an
      // axis 1 pointing into the other half takes the angle below zero (plus a turn).
      c = 0.0f;
      b = 0.0f;
      a = std::acos(clamp_unit(ax));
      if (ay < 0.0f) a = 2.0f * kPi - a;
    }
    r = r / (r - 1.0f);
  } else if (r > 1.0f) {
    // sigma 1 and sigma 2 exchange: a quarter turn of the last angle.
    c = c + 0.5f * kPi;
    if (c > kPi) c = c - kPi;
    r = 1.0f / r;
  }
}

void SORTIE(RunState& s, ParamVector& x, float f, std::int32_t& nrank, std::int32_t& ndat) {
  (void)ndat;
  records::Units& u = s.units;

  // A ratio outside 0..1 (or not a number) is the same stress with its axes labelled
  // out of order: relabel them and evaluate the tensor again for its plane order.
  if (!(x(4) >= 0.0f && x(4) <= 1.0f)) {
    principal_axes(s, x);
    float a = -x(3), b = -x(2), c = -x(1), r = x(4);
    RECTIF(s, a, b, c, r);
    x(3) = -a;
    x(2) = -b;
    x(1) = -c;
    x(4) = r;
    float scratch = 0.0f;
    DIF(s, x, scratch);
  }

  principal_axes(s, x);
  const auto& pax = s.mec.pax;
  for (std::int32_t i = 1; i <= 3; ++i) {
    const float ux = pax[i], vy = pax[i + 3], wz = pax[i + 6];
    const float plunge = std::asin(wz) * 180.0f / (-kPi);
    float direction = 0.0f;
    if (!(ux == 0.0f && vy == 0.0f)) {
      // Azimuth clockwise from north, from the angle counterclockwise from east.
      direction = std::atan(vy / ux) * 180.0f / kPi;
      direction = 90.0f - direction;
      if (ux < 0.0f) direction = direction + 180.0f;
    }
    records::write(u, kOutputUnit, kAxisLine, i, direction, plunge, x(i));
  }
  records::write(u, kOutputUnit, kValueLine, f, x(4), x(4));

  // The planes from the highest shear stress down to the threshold plane.
  std::vector<std::int32_t> ids;
  ids.reserve(nrank > 0 ? static_cast<std::size_t>(nrank) : 0);
  for (std::int32_t k = 1; k <= nrank; ++k) {
    const std::int32_t p = s.sort.ibest[k];
    ids.push_back(p == 0 ? 0 : signed_identifier(s, p));
  }
  records::write(u, kOutputUnit, kIdentifiers, std::span<const std::int32_t>(ids));
  records::write(u, kOutputUnit, kStarLine);
}

void FINAL(RunState& s, const ParamVector& x) {
  (void)x;
  records::Units& u = s.units;
  const std::int32_t ndat = s.dat.ndat;
  std::int32_t ids[kMaxPlanes + 1] = {};
  for (std::int32_t k = 1; k <= ndat; ++k) ids[k] = signed_identifier(s, s.fon.itau[k]);
  const std::int32_t blocks = (ndat - 1) / 14 + 1;
  for (std::int32_t j = 1; j <= blocks; ++j) {
    const std::int32_t k1 = 14 * j - 13;
    const std::int32_t k2 = 14 * j < ndat ? 14 * j : ndat;
    const std::size_t n = k2 >= k1 ? static_cast<std::size_t>(k2 - k1 + 1) : 0;
    records::write(u, kOutputUnit, kFinalIdentifiers, std::span<const std::int32_t>(&ids[k1], n));
    records::write(u, kOutputUnit, kFinalStresses, std::span<const float>(&s.fon.tau[k1], n));
  }
}

}  // namespace tavrin::inversion
