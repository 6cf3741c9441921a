// The decreasing order of the shear stresses of one misfit evaluation: the bin sort
// (ten bins of width 0.1001, an exchange sort inside each bin), and a faster sort that
// reaches exactly the same order, equal values included.
#pragma once

#include <cstdint>

#include "inversion/run_state.h"

namespace tavrin::inversion {

// Bin of one shear stress: 1 holds the highest values, 10 the lowest.
int sort_bin(float t);

// The exchange sort of one bin, on entries 1..n of value and plane: each entry in turn
// is exchanged with every later one unless it is greater, so the bin ends in decreasing
// order and equal values end where this loop leaves them.
void exchange_sort(float* value, std::int32_t* plane, int n);

// Sorts the shear stresses s.fon.tau(1..n), given in plane order, into decreasing order
// and their plane numbers into s.fon.itau(1..n): each value into its bin in plane
// order, every bin exchange-sorted, the bins concatenated. This is the order the
// misfit is defined by.
void sort_by_bins(RunState& s, int n);

// The same result as sort_by_bins, faster: a counting sort on fine levels finished by
// insertion, ordering by decreasing value and equal values by decreasing plane number,
// which is where the exchange sort leaves them. A list holding a value that is not a
// number takes sort_by_bins.
void sort_decreasing(RunState& s, int n);

}  // namespace tavrin::inversion
