// The misfit of a candidate tensor against the twin data: the resolved shear stress of
// the reduced tensor on every plane, the planes in decreasing order of it, and the walk
// down that order to the threshold.
//
// Walking down the ordered planes until enough twinned ones are met fixes the
// threshold tau_c: the shear stress of the plane where the walk stops. Every untwinned
// plane above it should have twinned; each adds how far its shear stress exceeds
// tau_c. The misfit is 0 when no untwinned plane lies above the threshold.
//
// An evaluator holds only read-only data and may be shared by threads; each thread
// evaluates into a workspace of its own, sized once, so that no evaluation allocates.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/misfit_kernels.h"
#include "core/stress_tensor.h"
#include "core/twin_data.h"

namespace tavrin::core {

// How many twinned planes must lie at or above the threshold when ipct per cent of
// them must: the product formed in single precision and truncated, as a count of
// planes. A product beyond the range of a count saturates, so that asking for more
// than every twinned plane never stops the walk.
std::int32_t twinned_needed(int twinned_count, std::int32_t ipct);

struct Misfit {
  float value = 0.0f;      // the sum over untwinned planes above the threshold
  float threshold = 0.0f;  // tau_c; 0 when the walk never meets enough twinned planes
  std::int32_t rank = 0;   // places from the top down to the threshold plane (all of them when it is never met)
};

// One thread's scratch for evaluations, and the plane order of the latest one.
class MisfitWorkspace {
 public:
  // The shear stresses of the latest evaluation in decreasing order, and the plane
  // numbers in that order; equal values end in decreasing plane number.
  std::span<const float> sorted_shear() const { return {tau_.data(), static_cast<std::size_t>(n_)}; }
  std::span<const std::int32_t> order() const { return {order_.data(), static_cast<std::size_t>(n_)}; }

 private:
  friend class MisfitEvaluator;
  friend struct PlaneOrder;
  static constexpr int kBins = 10;

  explicit MisfitWorkspace(int n);

  int n_ = 0;
  int levels_ = 0;                   // fine levels of the counting sort, a power of two near four times n
  std::vector<float> unsorted_;      // the shear stresses in plane order
  std::vector<float> tau_;           // the same, sorted
  std::vector<std::int32_t> order_;  // plane numbers in sorted order
  // The counting sort: the fine level of each value, the number of values per level
  // turned into the place where each level ends, the values with their sort keys
  // (plane number and twin mark) in sorted order, and the places out of order that
  // the levels leave.
  std::vector<std::int32_t> level_;
  std::vector<std::uint16_t> level_end_;
  std::vector<SortEntry> entries_;
  std::vector<std::uint64_t> descents_;
  std::vector<float> scratch_;            // the untwinned values above the threshold, for their sum
  std::vector<std::uint32_t> plain_keys_;  // the sort keys of untwinned planes, for sorts without data
  // The bin sort kept for values that are not numbers: ten bins with room for every plane.
  std::array<int, kBins> bin_count_{};
  std::vector<float> bin_value_;
  std::vector<std::int32_t> bin_plane_;
};

class MisfitEvaluator {
 public:
  // twinned_needed: the count at which the walk stops (see twinned_needed()).
  MisfitEvaluator(const TwinDataSet& data, std::int32_t twinned_needed);

  const TwinDataSet& data() const { return data_; }
  std::int32_t twinned_needed() const { return needed_; }

  MisfitWorkspace make_workspace() const { return MisfitWorkspace(data_.size()); }

  // The misfit of t; the workspace then holds the plane order of t.
  Misfit evaluate(const StressParameters& t, MisfitWorkspace& w) const;

  // The resolved shear stress of t on every plane, in plane order, into tau (at least
  // data().size() entries).
  void shear_stresses(const StressParameters& t, float* tau) const;

 private:
  const TwinDataSet& data_;
  std::int32_t needed_;
  std::vector<std::uint32_t> keys_;  // the sort key of every plane: its number and twin mark
};

}  // namespace tavrin::core
