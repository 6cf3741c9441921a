// The misfit of a candidate tensor against the twin data: the resolved shear stress of
// the reduced tensor on every plane, the planes in decreasing order of it, and the walk
// down that order to the threshold.
//
// Walking down the ordered planes until enough twinned ones are met fixes the
// threshold tau_c: the shear stress of the plane where the walk stops. Every untwinned
// plane above it should have twinned; each adds how far its shear stress exceeds
// tau_c. The misfit is 0 when no untwinned plane lies above the threshold.
//
// Most candidates of a search are far worse than its best: for them bounds found
// without the order (MisfitBounds) prove as much, and the order is never made.
//
// An evaluator holds only read-only data and may be shared by threads; each thread
// evaluates into a workspace of its own, sized once, so that no evaluation allocates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// Bounds on a misfit found without ordering the planes, from cheaper approximations
// of the shear stresses that lie within a known slack of the evaluation's own values.
// Under the walk's order the threshold is the shear stress of the twinned plane of the
// needed rank among twinned planes: halving a bracket low .. high by counting the
// twinned planes above its middle keeps that plane's approximation within it. An
// untwinned plane clearly above the bracket lies above the threshold plane, one clearly
// below it does not, so the exact sum of excesses over the threshold lies between the
// excesses over the bracket's two ends; the walk's single-precision sum, made in an
// order the bounds do not know, lies within a rounding error of that.
struct MisfitBounds {
  bool known = false;           // false when the tensor or a value is not a finite number, or too large
  double threshold_low = 0.0;   // the threshold lies within threshold_low .. threshold_high
  double threshold_high = 0.0;
  double low = 0.0;             // the misfit lies within low .. high
  double high = 0.0;
  double error = 0.0;           // the part of low .. high owed to rounding alone, at each end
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
  // The approximate shear stresses of the twinned planes and of the untwinned ones, for
  // bounds.
  std::vector<float> twinned_tau_;
  std::vector<float> untwinned_tau_;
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

  // Bounds on the misfit of t after halvings halvings of the threshold's bracket (see
  // MisfitBounds); the workspace keeps the plane order of its latest evaluation.
  MisfitBounds bounds(const StressParameters& t, MisfitWorkspace& w, int halvings) const;

  // Whether the misfit of t is certainly above limit (or_equal: at or above it), which
  // bounds prove without the plane order, halving the bracket until they do or cannot.
  // False means only that the evaluation must tell.
  bool certainly_above(const StressParameters& t, float limit, MisfitWorkspace& w, bool or_equal = false) const;

  // The misfit of t, as evaluate(), unless it is certainly above limit (or_equal: at or
  // above it): then nothing, and the workspace keeps the plane order of its latest
  // evaluation. A search or an optimizer needs no more of a candidate that is no better
  // than its best. With screening off every candidate is evaluated.
  std::optional<Misfit> evaluate_unless_above(const StressParameters& t, float limit, MisfitWorkspace& w,
                                              bool or_equal = false) const;
  void set_screening(bool on) { screening_ = on; }
  bool screening() const { return screening_; }

  // The resolved shear stress of t on every plane, in plane order, into tau (at least
  // data().size() entries).
  void shear_stresses(const StressParameters& t, float* tau) const;

 private:
  // Approximations of the shear stresses of t on the twinned planes and on the
  // untwinned ones, each set side by side in the workspace; the range of the twinned
  // ones, low .. high; and slack, how far any of them may lie from the shear stress the
  // evaluation computes. False when that cannot be told (a value not a finite number).
  bool screen_pass(const StressParameters& t, MisfitWorkspace& w, float& low, float& high, double& slack) const;
  // The bounds for the bracket low .. high of the threshold plane's approximation (none
  // when the walk never stops), and one halving of that bracket (false when it can be
  // halved no more), both on the workspace's values of screen_pass().
  MisfitBounds bounds_within(const MisfitWorkspace& w, float low, float high, double slack, bool stopped) const;
  bool halve(const MisfitWorkspace& w, float& low, float& high) const;
  // Whether the walk meets enough twinned planes to stop.
  bool stops() const { return (needed_ < 1 ? 1 : needed_) <= data_.twinned_count(); }

  const TwinDataSet& data_;
  std::int32_t needed_;
  std::vector<std::uint32_t> keys_;          // the sort key of every plane: its number and twin mark
  // For the screen: the six products of pole and glide components of each plane
  // (xx, yy, zz, xy + yx, xz + zx, yz + zy) in rows, for the twinned planes and for the
  // untwinned ones, each in plane order; how far its approximation may lie from a shear
  // stress, per unit of the tensor's weight; and whether the directions allow a screen.
  std::array<std::vector<float>, 6> twinned_products_, untwinned_products_;
  int twinned_count_ = 0, untwinned_count_ = 0;
  double slack_per_weight_ = 0.0;
  bool screenable_ = false;
  bool screening_ = true;
};

}  // namespace tavrin::core
