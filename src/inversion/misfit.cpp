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

#include <cmath>
#include <cstdint>

#include "inversion/geometry.h"
#include "records/record_io.h"

namespace tavrin::inversion {

namespace {

// Width of one sort bin, in units of the reduced tensor (s3 - s1 = 1).
constexpr float kBinWidth = 0.1001f;

// Bin of one shear stress: bin 1 holds the highest values, bin 10 the lowest; zero
// and the small negative values share bin 6, the small positive values are in bin 5.
int bin_of(float t) {
  const float q = t / kBinWidth;
  // A quotient that is not a number, or too large for a 32-bit count, lands in the
  // end bin of its sign (not a number counts as high).
  if (!(q > -2147483648.0f)) return std::isnan(q) ? 1 : 10;
  if (!(q < 2147483648.0f)) return 1;
  const std::int64_t k0 = static_cast<std::int32_t>(q);  // truncated toward zero
  std::int64_t bin = (t > 0.0f) ? 11 - (k0 + 6) : 11 - (k0 + 5);
  if (bin < 1) bin = 1;
  if (bin > SortBins::kBins) bin = SortBins::kBins;
  return static_cast<int>(bin);
}

}  // namespace

void shear_stresses(RunState& s, const ParamVector& x) {
  const float a = x(1), b = x(2), c = x(3), r = x(4);
  CHAX(s, a, b, c);
  const auto& m = s.cha.rmat;
  const float a1x = m[1], a1y = m[2], a1z = m[3];
  const float a2x = m[4], a2y = m[5], a2z = m[6];
  const float a3x = m[7], a3y = m[8], a3z = m[9];
  // Weights of the three products P(J)Q(J): -3 times the principal values.
  const float w1 = 2.0f - r;
  const float w2 = 2.0f * r - 1.0f;
  const float w3 = r + 1.0f;

  // The per-plane arrays hold kMaxPlanes entries: never read past them.
  const int n = s.dat.ndat < kMaxPlanes ? s.dat.ndat : kMaxPlanes;
  const float* px = s.fat.pole_[1];
  const float* py = s.fat.pole_[2];
  const float* pz = s.fat.pole_[3];
  const float* gx = s.fat.glide_[1];
  const float* gy = s.fat.glide_[2];
  const float* gz = s.fat.glide_[3];
  float* tau = s.fon.tau.data();
  for (int i = 1; i <= n; ++i) {
    // Normal and glide direction of the plane seen in the principal frame.
    const float p1 = a1x * px[i] + a1y * py[i] + a1z * pz[i];
    const float p2 = a2x * px[i] + a2y * py[i] + a2z * pz[i];
    const float p3 = a3x * px[i] + a3y * py[i] + a3z * pz[i];
    const float q1 = a1x * gx[i] + a1y * gy[i] + a1z * gz[i];
    const float q2 = a2x * gx[i] + a2y * gy[i] + a2z * gz[i];
    const float q3 = a3x * gx[i] + a3y * gy[i] + a3z * gz[i];
    tau[i] = (w1 * p1 * q1 + w2 * p2 * q2 - w3 * p3 * q3) / -3.0f;
  }
}

void TRI(RunState& s, float& f) {
  SortBins& bins = s.bins;
  auto& tau = s.fon.tau;
  auto& itau = s.fon.itau;
  const int ndat = s.dat.ndat;
  // The per-plane arrays hold kMaxPlanes entries: never read past them.
  const int n = ndat < kMaxPlanes ? ndat : kMaxPlanes;

  for (int b = 1; b <= SortBins::kBins; ++b) bins.count[b] = 0;
  for (int i = 1; i <= n; ++i) {
    const float t = tau[i];
    const int b = bin_of(t);
    const int e = ++bins.count[b];
    bins.value[b][e] = t;
    bins.plane[b][e] = i;
  }

  // Exchange sort within each bin, decreasing. Equal values are exchanged too, which
  // fixes where equal shear stresses end (and so itau and nrank).
  for (int b = 1; b <= SortBins::kBins; ++b) {
    const int cnt = bins.count[b];
    float* v = bins.value[b];
    std::int32_t* p = bins.plane[b];
    for (int l = 1; l <= cnt - 1; ++l) {
      for (int m = l + 1; m <= cnt; ++m) {
        if (!(v[l] > v[m])) {
          const float tv = v[l];
          v[l] = v[m];
          v[m] = tv;
          const std::int32_t tp = p[l];
          p[l] = p[m];
          p[m] = tp;
        }
      }
    }
  }

  int k = 0;
  for (int b = 1; b <= SortBins::kBins; ++b) {
    for (int e = 1; e <= bins.count[b]; ++e) {
      ++k;
      tau[k] = bins.value[b][e];
      itau[k] = bins.plane[b][e];
    }
  }
  if (k != ndat) records::write(s.units, kOutputUnit, "(T70,'MAUVAIS RANGEMENT')");

  // Walk down the sorted list until enough twinned planes are met: the threshold is
  // the shear stress of that plane, and every untwinned plane above it is a misfit,
  // counted by how far it exceeds the threshold.
  float sum = 0.0f;
  std::int32_t untwinned = 0;
  std::int32_t twinned = 0;
  std::int32_t rank = ndat;
  const auto& itw = s.fonso.itw;
  for (int j = 1; j <= k; ++j) {
    const int p = itau[j];
    if (itw[p] <= 0) {
      sum = sum + tau[j];
      ++untwinned;
    } else {
      ++twinned;
      if (twinned >= s.dat.nmcrit) {
        s.mor.tauc = tau[j];
        rank = j;
        break;
      }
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
