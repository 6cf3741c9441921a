/*
 * Fits the strain gauge by summing the 5 x 5 normal equations of a least-squares fit, one
 * coefficient row per plane with a positive grain width, solving them by elimination, and
 * rebuilding the traceless symmetric tensor whose eigen-decomposition gives the principal strains
 * and axes. A second pass over the same planes, with the same skips, gives the residual and counts
 * twinned planes whose fitted shear is negative.
 */
#include "analyses/strain_gauge.h"

#include <cmath>

#include "analyses/symmetric_eigen.h"
#include "core/elementary_functions.h"

namespace tavrin::analyses {

namespace {

// The coefficients of (e11, e22, e12, e13, e23) in 2 n.E.g, with e33 = -e11 - e22.
std::array<double, 5> coefficients(const core::TwinPlane& p) {
  const double n1 = p.pole[0], n2 = p.pole[1], n3 = p.pole[2];
  const double g1 = p.glide[0], g2 = p.glide[1], g3 = p.glide[2];
  // Each off-diagonal strain appears twice in n.E.g (e12 with n1 g2 and n2 g1), and the e33 term
  // n3 g3 is folded into e11 and e22 with a minus sign.
  return {2 * (n1 * g1 - n3 * g3), 2 * (n2 * g2 - n3 * g3), 2 * (n1 * g2 + n2 * g1), 2 * (n1 * g3 + n3 * g1),
          2 * (n2 * g3 + n3 * g2)};
}

// Solves a x = b by Gaussian elimination with partial pivoting; false when a is singular.
bool solve(std::array<std::array<double, 5>, 5> a, std::array<double, 5> b, std::array<double, 5>& x) {
  double largest = 0;
  for (const auto& row : a) {
    for (double v : row) largest = std::fmax(largest, std::fabs(v));
  }
  for (int k = 0; k < 5; ++k) {
    int pivot = k;
    for (int r = k + 1; r < 5; ++r) {
      if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
    }
    // The pivot is measured against the largest entry of the starting matrix, so the test scales
    // with the data; the negated form also rejects a NaN pivot.
    if (!(std::fabs(a[pivot][k]) > 1e-12 * largest)) return false;
    std::swap(a[k], a[pivot]);
    std::swap(b[k], b[pivot]);
    for (int r = k + 1; r < 5; ++r) {
      const double f = a[r][k] / a[k][k];
      for (int c = k; c < 5; ++c) a[r][c] -= f * a[k][c];
      b[r] -= f * b[k];
    }
  }
  for (int k = 4; k >= 0; --k) {
    double sum = b[k];
    for (int c = k + 1; c < 5; ++c) sum -= a[k][c] * x[c];
    x[k] = sum / a[k][k];
  }
  return true;
}

}  // namespace

double etwin_shear(double a, double c) {
  const double k = 2 * c / (std::sqrt(3.0) * a);
  // The two pole angles from c add up to 2 phi, and 2 cos / sin is 2 cot(2 phi).
  const double two_phi = core::elementary::atan(k / 8) + core::elementary::atan(k / 4);
  return 2 * core::elementary::cos(two_phi) / core::elementary::sin(two_phi);
}

StrainGauge strain_gauge(const core::TwinDataSet& data, double shear) {
  StrainGauge out;
  std::array<std::array<double, 5>, 5> normal{};
  std::array<double, 5> right{};
  for (int i = 0; i < data.size(); ++i) {
    const core::GaugeMeasures& m = data.measures(i);
    // A plane without a positive grain width adds no equation; an untwinned plane with a width
    // adds one whose measured shear is 0.
    if (!(m.grain_width_um > 0)) continue;
    const bool twinned = data.twinned(i);
    const double measured = twinned ? shear * m.thickness_um / m.grain_width_um : 0.0;
    if (!std::isfinite(measured)) continue;
    ++out.planes;
    out.twin_sets += twinned ? 1 : 0;
    const std::array<double, 5> a = coefficients(data.plane(i));
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) normal[r][c] += a[r] * a[c];
      right[r] += a[r] * measured;
    }
  }
  if (out.twin_sets < kFewestTwinSets) {
    throw core::InvalidInput("The strain gauge needs at least " + std::to_string(kFewestTwinSets) +
                             " measured twin sets, found '" + std::to_string(out.twin_sets) + "'");
  }
  std::array<double, 5> e{};
  if (!solve(normal, right, e)) {
    throw core::InvalidInput("The measured planes do not fix the strain tensor: their orientations are too alike");
  }
  // Row-major with e13 and e23 mirrored and e33 = -e11 - e22, so the tensor is traceless.
  const SymmetricMatrix tensor{e[0], e[2], e[3], e[2], e[1], e[4], e[3], e[4], -e[0] - e[1]};
  const EigenSystem eigen = symmetric_eigen(tensor);
  out.strains = eigen.values;
  out.axes = eigen.vectors;
  double squares = 0;
  for (int i = 0; i < data.size(); ++i) {
    const core::GaugeMeasures& m = data.measures(i);
    if (!(m.grain_width_um > 0)) continue;
    const bool twinned = data.twinned(i);
    const double measured = twinned ? shear * m.thickness_um / m.grain_width_um : 0.0;
    if (!std::isfinite(measured)) continue;
    const std::array<double, 5> a = coefficients(data.plane(i));
    double fitted = 0;
    for (int k = 0; k < 5; ++k) fitted += a[k] * e[k];
    if (twinned && fitted < 0) ++out.negative_expected;
    squares += (fitted - measured) * (fitted - measured);
  }
  // Every twin set is also a counted plane, so planes is at least kFewestTwinSets here and the
  // division never is by zero.
  out.residual = std::sqrt(squares / out.planes);
  if (out.twin_sets < kEnoughTwinSets) {
    out.warning = "Only " + std::to_string(out.twin_sets) + " twin sets: about " + std::to_string(kEnoughTwinSets) +
                  " are needed for a reasonable strain tensor (Groshong 2021)";
  }
  return out;
}

}  // namespace tavrin::analyses
