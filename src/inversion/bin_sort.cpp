// The decreasing order of the shear stresses.
//
// Notation: shear stresses in units of the reduced tensor (s3 - s1 = 1), so they lie
// within -0.5 .. 0.5 when 0 <= R <= 1; arrays indexed from 1. The bins are slots of
// width 0.1001 counted down from the top: bin 1 holds t >= 0.4004, bin 5 the small
// positive values, bin 6 zero and the small negative values, bin 10 t <= -0.4004.
//
// Why the faster sort gives the same order: the bin number never increases as the
// value grows, so for values that are numbers the concatenated bins are the whole
// list in decreasing order. Where all values differ that order is unique, and any
// correct sort finds it. Only equal values (and values that are not numbers, which
// compare false with everything) are placed by the particular exchange loop, and only
// together with the other members of their bin.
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

int slot_of(float t) {
  float u = (kSlotTop - t) * kSlotsPerUnit;
  u = u > 0.0f ? u : 0.0f;  // also a value that is not a number
  u = u < static_cast<float>(kSlots - 1) ? u : static_cast<float>(kSlots - 1);
  return static_cast<int>(u);
}

// Slots of t(1..n) into slot(1..n), four values at a time.
typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t Counts __attribute__((vector_size(16)));

void slots_of(const float* t, int n, std::int32_t* slot) {
  const Lanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
  const float last = static_cast<float>(kSlots - 1);
  const Lanes top = zero + last;
  int i = 1;
  for (; i + 3 <= n; i += 4) {
    Lanes v;
    std::memcpy(&v, t + i, sizeof v);
    Lanes u = (kSlotTop - v) * kSlotsPerUnit;
    u = u > zero ? u : zero;
    u = u < top ? u : top;
    const Counts k = __builtin_convertvector(u, Counts);
    std::memcpy(slot + i, &k, sizeof k);
  }
  for (; i <= n; ++i) slot[i] = slot_of(t[i]);
}

// First and last position of a bin's members in the sorted list tau(1..n), where the
// bin number does not decrease along the list.
void bin_span(const float* tau, int n, int bin, int& first, int& last) {
  const float* end = tau + n + 1;
  first = static_cast<int>(std::partition_point(tau + 1, end, [bin](float t) { return sort_bin(t) < bin; }) - tau);
  last = static_cast<int>(std::partition_point(tau + 1, end, [bin](float t) { return sort_bin(t) <= bin; }) - tau) - 1;
}

// Sorts one bin of the sorted list again, by the exchange sort on its members in plane
// order, as the bin sort meets them.
void resort_bin(RunState& s, int n, int bin) {
  float* tau = s.fon.tau.data();
  std::int32_t* itau = s.fon.itau.data();
  int first = 0, last = 0;
  bin_span(tau, n, bin, first, last);
  const int cnt = last - first + 1;
  float* v = s.bins.value[bin];
  std::int32_t* p = s.bins.plane[bin];
  std::copy(itau + first, itau + last + 1, p + 1);
  std::sort(p + 1, p + cnt + 1);
  for (int e = 1; e <= cnt; ++e) v[e] = s.bins.unsorted[p[e]];
  s.bins.count[bin] = cnt;
  exchange_sort(v, p, cnt);
  std::copy(v + 1, v + cnt + 1, tau + first);
  std::copy(p + 1, p + cnt + 1, itau + first);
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

  // Counting sort on the fine slots, keeping plane order within a slot.
  std::copy(tau + 1, tau + n + 1, w.unsorted + 1);
  slots_of(w.unsorted, n, w.slot);
  std::int32_t* start = w.slot_start;
  std::fill(start, start + kSlots, 0);
  // Each value's place among the earlier values of its slot.
  std::int32_t* rank = w.rank;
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

  // Insertion finishes the order within and across slots. Every pair of neighbours
  // in the final list is either compared here (a value and the one it stops behind)
  // or was moved apart by a shift (strictly smaller), so a pair that is not strictly
  // decreasing is always seen: equal values, or a value that is not a number.
  bool not_a_number = false;
  std::uint32_t tied_bins = 0;
  for (int k = 2; k <= n; ++k) {
    const float x = tau[k];
    const std::int32_t p = itau[k];
    int j = k;
    while (j > 1 && tau[j - 1] < x) {
      tau[j] = tau[j - 1];
      itau[j] = itau[j - 1];
      --j;
    }
    tau[j] = x;
    itau[j] = p;
    if (j > 1 && !(tau[j - 1] > x)) {
      if (std::isnan(x) || std::isnan(tau[j - 1])) {
        not_a_number = true;
      } else {
        // Equal values share a bin; that bin's exchange sort decides their order.
        tied_bins |= 1u << sort_bin(x);
      }
    }
  }

  if (not_a_number) {
    std::copy(w.unsorted + 1, w.unsorted + n + 1, tau + 1);
    sort_by_bins(s, n);
    return;
  }
  for (int b = 1; b <= SortBins::kBins; ++b) {
    if (tied_bins & (1u << b)) resort_bin(s, n, b);
  }
}

}  // namespace tavrin::inversion
