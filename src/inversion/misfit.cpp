// The misfit of a candidate tensor against the twin data.
//
// Notation: frame x east, y north, z up; direction cosines. The candidate is
// x(1..3), Euler angles in radians (axes by CHAX, column J = principal axis J), and
// x(4) = R. Reduced tensor: s1 = (R - 2)/3 along sigma 1, s2 = (1 - 2R)/3,
// s3 = (R + 1)/3 along sigma 3; compression negative, so sigma 1 is the most negative
// value and s3 - s1 = 1. The resolved shear stress of a plane is pole . S . glide: a
// twin plane can twin only when it is high. All arithmetic is single precision, in
// the order written.
#include "inversion/misfit.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "inversion/bin_sort.h"
#include "inversion/geometry.h"
#include "records/record_io.h"

namespace tavrin::inversion {

namespace {

// Four planes at a time: the same single-precision operations on four lanes, each
// lane rounded exactly as the one-plane formula is.
typedef float Lanes __attribute__((vector_size(16)));

Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// Principal axes (columns of rmat) and the weights of the three products P(J)Q(J),
// -3 times the principal values.
struct Frame {
  float a1x, a1y, a1z, a2x, a2y, a2z, a3x, a3y, a3z;
  float w1, w2, w3;
};

// Shear stress of one plane (V = float) or of four (V = Lanes): normal and glide
// direction seen in the principal frame, then pole . S . glide of the reduced tensor.
template <class V>
V shear_stress(const Frame& f, V px, V py, V pz, V gx, V gy, V gz) {
  const V p1 = f.a1x * px + f.a1y * py + f.a1z * pz;
  const V p2 = f.a2x * px + f.a2y * py + f.a2z * pz;
  const V p3 = f.a3x * px + f.a3y * py + f.a3z * pz;
  const V q1 = f.a1x * gx + f.a1y * gy + f.a1z * gz;
  const V q2 = f.a2x * gx + f.a2y * gy + f.a2z * gz;
  const V q3 = f.a3x * gx + f.a3y * gy + f.a3z * gz;
  return (f.w1 * p1 * q1 + f.w2 * p2 * q2 - f.w3 * p3 * q3) / -3.0f;
}

}  // namespace

void shear_stresses(RunState& s, const ParamVector& x) {
  const float a = x(1), b = x(2), c = x(3), r = x(4);
  CHAX(s, a, b, c);
  const auto& m = s.cha.rmat;
  const Frame f{m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], 2.0f - r, 2.0f * r - 1.0f, r + 1.0f};

  // The per-plane arrays hold kMaxPlanes entries: never read past them.
  const int n = s.dat.ndat < kMaxPlanes ? s.dat.ndat : kMaxPlanes;
  const float* px = s.fat.pole_[1];
  const float* py = s.fat.pole_[2];
  const float* pz = s.fat.pole_[3];
  const float* gx = s.fat.glide_[1];
  const float* gy = s.fat.glide_[2];
  const float* gz = s.fat.glide_[3];
  float* tau = s.fon.tau.data();
  int i = 1;
  for (; i + 3 <= n; i += 4) {
    store(tau + i, shear_stress(f, load(px + i), load(py + i), load(pz + i), load(gx + i), load(gy + i), load(gz + i)));
  }
  for (; i <= n; ++i) tau[i] = shear_stress(f, px[i], py[i], pz[i], gx[i], gy[i], gz[i]);
}

void TRI(RunState& s, float& f) {
  auto& tau = s.fon.tau;
  auto& itau = s.fon.itau;
  const int ndat = s.dat.ndat;
  // The per-plane arrays hold kMaxPlanes entries: never read past them.
  const int n = ndat < kMaxPlanes ? ndat : kMaxPlanes;
  const int k = n > 0 ? n : 0;

  // Decreasing order; equal shear stresses end where the bins' exchange sort puts
  // them, which fixes itau and nrank.
  sort_decreasing(s, n);
  if (k != ndat) records::write(s.units, kOutputUnit, "(T70,'MAUVAIS RANGEMENT')");

  // Walk down the sorted list until enough twinned planes are met: the threshold is
  // the shear stress of that plane, and every untwinned plane above it is a misfit,
  // counted by how far it exceeds the threshold. The untwinned values are summed in
  // their order without a branch on the twin state: a twinned plane adds +0, which
  // leaves every sum unchanged, bit for bit, since a sum begun at +0 is never -0.
  std::int32_t untwinned = 0;
  std::int32_t twinned = 0;
  std::int32_t rank = ndat;
  const auto& itw = s.fonso.itw;
  const std::int32_t nmcrit = s.dat.nmcrit;
  float sum = 0.0f;
  for (int j = 1; j <= k; ++j) {
    const std::uint32_t twin = itw[itau[j]] > 0 ? 1u : 0u;
    sum = sum + std::bit_cast<float>(std::bit_cast<std::uint32_t>(tau[j]) & (twin - 1u));
    untwinned += static_cast<std::int32_t>(1u - twin);
    twinned += static_cast<std::int32_t>(twin);
    if (twin & (twinned >= nmcrit ? 1u : 0u)) {
      s.mor.tauc = tau[j];
      rank = j;
      break;
    }
  }
  f = sum - s.mor.tauc * static_cast<float>(untwinned);
  s.dat.nrank = rank;
}

void DIF(RunState& s, const ParamVector& x, float& f) {
  shear_stresses(s, x);
  TRI(s, f);
}

}  // namespace tavrin::inversion
