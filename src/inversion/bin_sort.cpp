// The decreasing order of the shear stresses.
//
// Notation: shear stresses in units of the reduced tensor (s3 - s1 = 1), so they lie
// within -0.5 .. 0.5 when 0 <= R <= 1; arrays indexed from 1, plane order is the order
// of tau on entry. The bins are slots of width 0.1001 counted down from the top: bin 1
// holds t >= 0.4004, bin 5 the small positive values, bin 6 zero and the small
// negative values, bin 10 t <= -0.4004.
//
// Why the faster sort gives the same order. The bin number never increases as the
// value grows, and equal values (zeros of both signs among them) share a bin, so for
// values that are numbers the concatenated bins hold the whole list in decreasing
// order; only the order among equal values is left to the exchange loop. Pass L of
// that loop hands position L each later entry that is not smaller than the one it
// holds, so it ends with the last of the largest values, and the entries it passes
// over keep their order. A bin is filled in plane order, so equal values are always
// met in plane order and leave in the reverse: the list is ordered by decreasing
// value, equal values by decreasing plane number. Values that are not numbers compare
// false with everything and are placed by the loop alone: they take the bin sort.
#include "inversion/bin_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tavrin::inversion {

namespace {

// Width of one sort bin.
constexpr float kBinWidth = 0.1001f;

// The fine slots of the counting sort: kSlots slots over the range of shear stresses
// of a ratio within 0 .. 1, the highest values first. Values beyond it share the end
// slots and are put in order by the insertion pass; the slots only speed the sort up.
constexpr int kSlots = SortBins::kSlots;
constexpr float kSlotTop = 0.5f;
constexpr float kSlotsPerUnit = static_cast<float>(kSlots);

// Four values at a time.
typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t Ints __attribute__((vector_size(16)));

int slot_of(float t) {
  float u = (kSlotTop - t) * kSlotsPerUnit;
  u = u > 0.0f ? u : 0.0f;  // also a value that is not a number
  u = u < static_cast<float>(kSlots - 1) ? u : static_cast<float>(kSlots - 1);
  return static_cast<int>(u);
}

// Slots of t(1..n) into slot(1..n); true when one of the values is not a number.
bool slots_of(const float* t, int n, std::int32_t* slot) {
  const Lanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
  const Lanes last = zero + static_cast<float>(kSlots - 1);
  Ints odd = {0, 0, 0, 0};
  int i = 1;
  for (; i + 3 <= n; i += 4) {
    Lanes v;
    std::memcpy(&v, t + i, sizeof v);
    odd |= v != v;
    Lanes u = (kSlotTop - v) * kSlotsPerUnit;
    u = u > zero ? u : zero;
    u = u < last ? u : last;
    const Ints k = __builtin_convertvector(u, Ints);
    std::memcpy(slot + i, &k, sizeof k);
  }
  bool not_a_number = (odd[0] | odd[1] | odd[2] | odd[3]) != 0;
  for (; i <= n; ++i) {
    not_a_number = not_a_number || std::isnan(t[i]);
    slot[i] = slot_of(t[i]);
  }
  return not_a_number;
}

}  // namespace

int sort_bin(float t) {
  const float q = t / kBinWidth;
  // A quotient that is not a number, or too large for a 32-bit count, lands in the
  // end bin of its sign (not a number counts as high).
  if (!(q > -2147483648.0f)) return std::isnan(q) ? 1 : SortBins::kBins;
  if (!(q < 2147483648.0f)) return 1;
  const std::int64_t k0 = static_cast<std::int32_t>(q);  // truncated toward zero
  std::int64_t bin = (t > 0.0f) ? 11 - (k0 + 6) : 11 - (k0 + 5);
  if (bin < 1) bin = 1;
  if (bin > SortBins::kBins) bin = SortBins::kBins;
  return static_cast<int>(bin);
}

void exchange_sort(float* value, std::int32_t* plane, int n) {
  for (int l = 1; l <= n - 1; ++l) {
    for (int m = l + 1; m <= n; ++m) {
      if (!(value[l] > value[m])) {
        const float tv = value[l];
        value[l] = value[m];
        value[m] = tv;
        const std::int32_t tp = plane[l];
        plane[l] = plane[m];
        plane[m] = tp;
      }
    }
  }
}

void sort_by_bins(RunState& s, int n) {
  SortBins& bins = s.bins;
  float* tau = s.fon.tau.data();
  std::int32_t* itau = s.fon.itau.data();

  for (int b = 1; b <= SortBins::kBins; ++b) bins.count[b] = 0;
  for (int i = 1; i <= n; ++i) {
    const float t = tau[i];
    const int b = sort_bin(t);
    const int e = ++bins.count[b];
    bins.value[b][e] = t;
    bins.plane[b][e] = i;
  }
  for (int b = 1; b <= SortBins::kBins; ++b) exchange_sort(bins.value[b], bins.plane[b], bins.count[b]);

  int k = 0;
  for (int b = 1; b <= SortBins::kBins; ++b) {
    for (int e = 1; e <= bins.count[b]; ++e) {
      ++k;
      tau[k] = bins.value[b][e];
      itau[k] = bins.plane[b][e];
    }
  }
}

void sort_decreasing(RunState& s, int n) {
  float* tau = s.fon.tau.data();
  std::int32_t* itau = s.fon.itau.data();
  if (n <= 1) {
    if (n == 1) itau[1] = 1;
    return;
  }
  SortBins& w = s.bins;
  if (slots_of(tau, n, w.slot)) {
    sort_by_bins(s, n);
    return;
  }

  // Counting sort on the fine slots; within a slot the values stay in plane order.
  std::copy(tau + 1, tau + n + 1, w.unsorted + 1);
  std::int32_t* start = w.slot_start;
  std::int32_t* rank = w.rank;  // place of each value among the earlier ones of its slot
  std::fill(start, start + kSlots, 0);
  for (int i = 1; i <= n; ++i) rank[i] = start[w.slot[i]]++;
  std::int32_t pos = 1;
  for (int k = 0; k < kSlots; ++k) {
    const std::int32_t c = start[k];
    start[k] = pos;
    pos += c;
  }
  for (int i = 1; i <= n; ++i) {
    const std::int32_t p = start[w.slot[i]] + rank[i];
    tau[p] = w.unsorted[i];
    itau[p] = i;
  }

  // Insertion finishes the order. An equal value ahead of x shares its slot and so has
  // a lower plane number: x goes before it.
  for (int k = 2; k <= n; ++k) {
    const float x = tau[k];
    const std::int32_t p = itau[k];
    int j = k;
    while (j > 1 && !(tau[j - 1] > x)) {
      tau[j] = tau[j - 1];
      itau[j] = itau[j - 1];
      --j;
    }
    tau[j] = x;
    itau[j] = p;
  }
}

}  // namespace tavrin::inversion
