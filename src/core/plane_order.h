// The decreasing order of the shear stresses of one misfit evaluation. The order is
// defined by a bin sort (ten bins of width 0.1001, an exchange sort inside each bin);
// a counting sort on fine levels reaches exactly the same order, equal values included,
// and is what the misfit uses.
#pragma once

#include <cstdint>

#include "core/misfit.h"
#include "core/misfit_kernels.h"

namespace tavrin::core {

// Bin of one shear stress: 1 holds the highest values, 10 the lowest.
int sort_bin(float t);

// The exchange sort of one bin, on entries 0..n-1 of value and plane: each entry in
// turn is exchanged with every later one unless it is greater, so the bin ends in
// decreasing order and equal values end where this loop leaves them.
void exchange_sort(float* value, std::int32_t* plane, int n);

struct PlaneOrder {
  // The shear stresses in the workspace, given in plane order, into decreasing order
  // with their plane numbers: each value into its bin in plane order, every bin
  // exchange-sorted, the bins concatenated. This is the order the misfit is defined by.
  static void sort_by_bins(MisfitWorkspace& w);

  // The same result, faster: a counting sort on fine levels finished by insertion,
  // ordering by decreasing value and equal values by decreasing plane number, which is
  // where the exchange sort leaves them. A list holding a value that is not a number
  // takes sort_by_bins.
  static void sort_decreasing(MisfitWorkspace& w);

  // The same into the workspace's sort entries only, given the spread of the values and
  // the sort key of every plane (its number, and kTwinKey when twinned), which the
  // entries carry for the walk.
  static void sort_decreasing(MisfitWorkspace& w, const Spread& spread, const std::uint32_t* keys);

  // For tests: the workspace's shear stresses in plane order are set to values.
  static void load(MisfitWorkspace& w, const float* values);
};

}  // namespace tavrin::core
