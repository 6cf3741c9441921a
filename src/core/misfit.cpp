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

#include <algorithm>
#include <cstdint>

#include "core/misfit_kernels.h"

#include "core/plane_order.h"

namespace tavrin::core {

namespace {

// Room for every plane and a whole block of 16 beyond, so that vector passes may read
// and write whole blocks.
std::size_t padded(int n) {
  return static_cast<std::size_t>((n / TwinDataSet::kRowPadding + 2) * TwinDataSet::kRowPadding);
}

// Fine levels for n values: a power of two of at least four times n, and a whole block of
// counts.
int levels_for(int n) {
  int levels = 32;
  while (levels < 4 * n) levels *= 2;
  return levels;
}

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
      levels_(levels_for(n)),
      unsorted_(padded(n), 0.0f),
      tau_(padded(n), 0.0f),
      order_(padded(n), 0),
      level_(padded(n), 0),
      level_end_(static_cast<std::size_t>(levels_), 0),
      entries_(padded(n), SortEntry{0.0f, 0}),
      descents_(static_cast<std::size_t>(n / 64 + 1), 0),
      scratch_(padded(n), 0.0f),
      plain_keys_(static_cast<std::size_t>(n), 0),
      bin_value_(static_cast<std::size_t>(kBins) * static_cast<std::size_t>(n), 0.0f),
      bin_plane_(static_cast<std::size_t>(kBins) * static_cast<std::size_t>(n), 0) {
  for (int i = 0; i < n; ++i) plain_keys_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
}

MisfitEvaluator::MisfitEvaluator(const TwinDataSet& data, std::int32_t twinned_needed)
    : data_(data), needed_(twinned_needed), keys_(static_cast<std::size_t>(data.size())) {
  for (int i = 0; i < data.size(); ++i) {
    keys_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i) | (data.twinned(i) ? kTwinKey : 0u);
  }
}

namespace {

Frame frame_of(const StressParameters& t) {
  const float r = t.x[3];
  const RotationMatrix m = euler_rotation(t.x[0], t.x[1], t.x[2]);
  return Frame{m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], 2.0f - r, 2.0f * r - 1.0f, r + 1.0f};
}

PlaneRows rows_of(const TwinDataSet& d) {
  return PlaneRows{d.pole_row(0), d.pole_row(1), d.pole_row(2), d.glide_row(0), d.glide_row(1), d.glide_row(2)};
}

}  // namespace

void MisfitEvaluator::shear_stresses(const StressParameters& t, float* tau) const {
  // The pass writes whole blocks of 16 and tau holds only data().size() values: the
  // last, partial block goes through a block of its own.
  const int n = data_.size();
  const int whole = n / TwinDataSet::kRowPadding * TwinDataSet::kRowPadding;
  const Frame f = frame_of(t);
  PlaneRows rows = rows_of(data_);
  misfit_kernels().shear_pass(f, rows, whole, tau);
  if (whole == n) return;
  for (const float** row : {&rows.px, &rows.py, &rows.pz, &rows.gx, &rows.gy, &rows.gz}) *row += whole;
  float last[TwinDataSet::kRowPadding];
  misfit_kernels().shear_pass(f, rows, n - whole, last);
  std::copy(last, last + (n - whole), tau + whole);
}

Misfit MisfitEvaluator::evaluate(const StressParameters& t, MisfitWorkspace& w) const {
  const MisfitKernels& k = misfit_kernels();
  const Spread spread = k.shear_pass(frame_of(t), rows_of(data_), w.n_, w.unsorted_.data());
  // Decreasing order; equal shear stresses end where the bins' exchange sort puts
  // them, which fixes the order and the rank. The sort keys carry the twin flags.
  PlaneOrder::sort_decreasing(w, spread, keys_.data());

  // Walk down the sorted list until enough twinned planes are met: the threshold is
  // the shear stress of that plane, and every untwinned plane above it is a misfit,
  // counted by how far it exceeds the threshold. The walk counts the twin flags to
  // find the threshold, then sums only the untwinned values above it, in their order
  // and from +0: the sum of every value with +0 for the twinned ones, bit for bit,
  // since a sum begun at +0 is never -0.
  const WalkResult r = k.walk(w.entries_.data(), w.n_, needed_, w.tau_.data(), w.order_.data(), w.scratch_.data());
  return Misfit{r.value, r.threshold, r.rank};
}

}  // namespace tavrin::core
