// The misfit of a candidate tensor against the twin data.
//
// Notation: frame x east, y north, z up; direction cosines. The candidate's rotation
// matrix comes from its angles (x[0], x[1], x[2]); its column j is principal axis j.
// With R = x[3] the reduced tensor has s1 = (R - 2)/3 along sigma 1, s2 = (1 - 2R)/3,
// s3 = (R + 1)/3 along sigma 3; compression negative, so sigma 1 is the most negative
// value and s3 - s1 = 1. The resolved shear stress tau of a plane is pole . S . glide:
// a twin plane can twin only when it is high. All arithmetic is single precision, in
// the order written.
#include "core/misfit.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/plane_order.h"

namespace tavrin::core {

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

// Principal axes (columns of the rotation matrix) and the weights of the three
// products P(j)Q(j), -3 times the principal values.
struct Frame {
  float a1x, a1y, a1z, a2x, a2y, a2z, a3x, a3y, a3z;
  float w1, w2, w3;
};

// Shear stress of one plane (V = float) or of four (V = Lanes): pole and glide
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

int padded(int n) { return (n / TwinDataSet::kRowPadding + 1) * TwinDataSet::kRowPadding; }

}  // namespace

std::int32_t twinned_needed(int twinned_count, std::int32_t ipct) {
  const float product = static_cast<float>(twinned_count) * static_cast<float>(ipct) / 100.0f;
  // Truncation toward zero, as a count; a product beyond the range of a count saturates.
  if (!(product < 2147483648.0f)) return product != product ? 0 : 2147483647;
  if (!(product > -2147483648.0f)) return -2147483647 - 1;
  return static_cast<std::int32_t>(product);
}

MisfitWorkspace::MisfitWorkspace(int n)
    : n_(n),
      tau_(static_cast<std::size_t>(padded(n)), 0.0f),
      order_(static_cast<std::size_t>(padded(n)), 0),
      unsorted_(static_cast<std::size_t>(padded(n)), 0.0f),
      level_(static_cast<std::size_t>(padded(n)), 0),
      level_end_(kLevels, 0),
      bin_value_(static_cast<std::size_t>(kBins) * static_cast<std::size_t>(n), 0.0f),
      bin_plane_(static_cast<std::size_t>(kBins) * static_cast<std::size_t>(n), 0) {}

MisfitEvaluator::MisfitEvaluator(const TwinDataSet& data, std::int32_t twinned_needed)
    : data_(data), needed_(twinned_needed) {}

void MisfitEvaluator::shear_stresses(const StressParameters& t, float* tau) const {
  const float r = t.x[3];
  const RotationMatrix m = euler_rotation(t.x[0], t.x[1], t.x[2]);
  const Frame f{m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], 2.0f - r, 2.0f * r - 1.0f, r + 1.0f};

  const int n = data_.size();
  const float* px = data_.pole_row(0);
  const float* py = data_.pole_row(1);
  const float* pz = data_.pole_row(2);
  const float* gx = data_.glide_row(0);
  const float* gy = data_.glide_row(1);
  const float* gz = data_.glide_row(2);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    store(tau + i, shear_stress(f, load(px + i), load(py + i), load(pz + i), load(gx + i), load(gy + i), load(gz + i)));
  }
  for (; i < n; ++i) tau[i] = shear_stress(f, px[i], py[i], pz[i], gx[i], gy[i], gz[i]);
}

Misfit MisfitEvaluator::evaluate(const StressParameters& t, MisfitWorkspace& w) const {
  shear_stresses(t, w.tau_.data());
  // Decreasing order; equal shear stresses end where the bins' exchange sort puts
  // them, which fixes the order and the rank.
  PlaneOrder::sort_decreasing(w);

  // Walk down the sorted list until enough twinned planes are met: the threshold is
  // the shear stress of that plane, and every untwinned plane above it is a misfit,
  // counted by how far it exceeds the threshold. The untwinned values are summed in
  // their order without a branch on the twin state: a twinned plane adds +0, which
  // leaves every sum unchanged, bit for bit, since a sum begun at +0 is never -0.
  const int n = w.n_;
  const float* tau = w.tau_.data();
  const std::int32_t* order = w.order_.data();
  const std::uint8_t* flags = data_.twin_flags();
  Misfit result;
  result.rank = n;
  std::int32_t untwinned = 0;
  std::int32_t twinned = 0;
  float sum = 0.0f;
  for (int j = 0; j < n; ++j) {
    const std::uint32_t twin = flags[order[j]];
    sum = sum + std::bit_cast<float>(std::bit_cast<std::uint32_t>(tau[j]) & (twin - 1u));
    untwinned += static_cast<std::int32_t>(1u - twin);
    twinned += static_cast<std::int32_t>(twin);
    if (twin & (twinned >= needed_ ? 1u : 0u)) {
      result.threshold = tau[j];
      result.rank = j + 1;
      break;
    }
  }
  result.value = sum - result.threshold * static_cast<float>(untwinned);
  return result;
}

}  // namespace tavrin::core
