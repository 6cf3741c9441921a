// The decreasing order of the shear stresses.
//
// Notation: shear stresses in units of the reduced tensor (s3 - s1 = 1), so they lie
// within -0.5 .. 0.5 when 0 <= R <= 1; planes numbered from 0, plane order is the order
// of the values on entry. The bins are slots of width 0.1001 counted down from the top:
// bin 1 holds t >= 0.4004, bin 5 the small positive values, bin 6 zero and the small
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
// The fast sort files each value by a fine level that never decreases as the value
// falls (single-precision subtraction and product are monotone), so a value in an
// earlier level is greater than every value of a later one, and equal values share a
// level; the insertion pass only orders the values inside a level. The levels span
// each list's own range, about four per value, so that few values share one and the
// running sums cost little more than the values themselves.
#include "core/plane_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/misfit_kernels.h"


namespace tavrin::core {

namespace {

// Width of one sort bin.
constexpr float kBinWidth = 0.1001f;
constexpr int kBins = 10;

// Insertion of the entry at place m into the decreasing places before it: it moves
// only past smaller values, so equal values keep their order.
inline void insert(SortEntry* e, int m) {
  const SortEntry x = e[m];
  int j = m;
  do {
    e[j] = e[j - 1];
    --j;
  } while (j > 0 && e[j - 1].tau < x.tau);
  e[j] = x;
}

}  // namespace

int sort_bin(float t) {
  const float q = t / kBinWidth;
  // A quotient that is not a number, or too large for a 32-bit count, lands in the
  // end bin of its sign (not a number counts as high).
  if (!(q > -2147483648.0f)) return std::isnan(q) ? 1 : kBins;
  if (!(q < 2147483648.0f)) return 1;
  const std::int64_t k0 = static_cast<std::int32_t>(q);  // truncated toward zero
  std::int64_t bin = (t > 0.0f) ? 11 - (k0 + 6) : 11 - (k0 + 5);
  if (bin < 1) bin = 1;
  if (bin > kBins) bin = kBins;
  return static_cast<int>(bin);
}

void exchange_sort(float* value, std::int32_t* plane, int n) {
  for (int l = 0; l < n - 1; ++l) {
    for (int m = l + 1; m < n; ++m) {
      if (!(value[l] > value[m])) {
        std::swap(value[l], value[m]);
        std::swap(plane[l], plane[m]);
      }
    }
  }
}

void PlaneOrder::load(MisfitWorkspace& w, const float* values) {
  std::copy(values, values + w.n_, w.unsorted_.begin());
}

void PlaneOrder::sort_by_bins(MisfitWorkspace& w) {
  const int n = w.n_;
  const float* unsorted = w.unsorted_.data();
  float* tau = w.tau_.data();
  std::int32_t* order = w.order_.data();
  float* value = w.bin_value_.data();
  std::int32_t* plane = w.bin_plane_.data();

  w.bin_count_.fill(0);
  for (int i = 0; i < n; ++i) {
    const float t = unsorted[i];
    const int b = sort_bin(t) - 1;
    const int e = w.bin_count_[b]++;
    value[b * n + e] = t;
    plane[b * n + e] = i;
  }
  for (int b = 0; b < kBins; ++b) exchange_sort(value + b * n, plane + b * n, w.bin_count_[b]);

  int k = 0;
  for (int b = 0; b < kBins; ++b) {
    for (int e = 0; e < w.bin_count_[b]; ++e, ++k) {
      tau[k] = value[b * n + e];
      order[k] = plane[b * n + e];
    }
  }
}

void PlaneOrder::sort_decreasing(MisfitWorkspace& w) {
  sort_decreasing(w, misfit_kernels().spread(w.unsorted_.data(), w.n_), w.plain_keys_.data());
  for (int k = 0; k < w.n_; ++k) {
    w.tau_[k] = w.entries_[k].tau;
    w.order_[k] = static_cast<std::int32_t>(w.entries_[k].key & kPlaneKey);
  }
}

void PlaneOrder::sort_decreasing(MisfitWorkspace& w, const Spread& spread, const std::uint32_t* keys) {
  const int n = w.n_;
  const float* unsorted = w.unsorted_.data();
  SortEntry* entries = w.entries_.data();

  if (spread.not_a_number) {
    sort_by_bins(w);
    for (int k = 0; k < n; ++k) entries[k] = SortEntry{w.tau_[k], keys[w.order_[k]]};
    return;
  }
  if (n <= 1) {
    if (n == 1) entries[0] = SortEntry{unsorted[0], keys[0]};
    return;
  }

  // The levels span hi .. lo. A range of zero (every value equal) or one too wide or
  // too narrow for a finite scale puts every value in level 0, and the insertion pass
  // alone orders them.
  const int levels = w.levels_;
  const float range = spread.hi - spread.lo;
  float scale = static_cast<float>(levels - 1) / range;
  if (!(range < std::numeric_limits<float>::infinity()) || !(scale < std::numeric_limits<float>::infinity())) {
    scale = 0.0f;
  }
  std::int32_t* level = w.level_.data();
  misfit_kernels().levels(unsorted, n, spread.hi, scale, static_cast<float>(levels - 1), level);

  // Counting sort on the levels. Each level is filled from its last place back, so
  // equal levels end in decreasing plane number; each value goes with its key in one
  // store.
  std::uint16_t* end = w.level_end_.data();
  std::fill(end, end + levels, 0);
  for (int i = 0; i < n; ++i) ++end[level[i]];
  misfit_kernels().running_sums(end, levels);
  for (int j = 0; j < n; ++j) {
    const int p = --end[level[j]];
    const SortEntry e{unsorted[j], keys[j]};
    std::memcpy(&entries[p], &e, sizeof e);
  }

  // Insertion finishes the order inside a level, starting only where a pair is out of
  // order. Each insertion may leave the place after it out of order, so the pass goes
  // on from there while it is; the pairs beyond are as the levels left them.
  std::uint64_t* words = w.descents_.data();
  misfit_kernels().descents(entries, n, words);
  int from = 0;
  for (int wd = 0; wd * 64 < n - 1; ++wd) {
    std::uint64_t bits = words[wd];
    if (from > wd * 64) bits &= from - wd * 64 >= 64 ? 0 : ~std::uint64_t{0} << (from - wd * 64);
    while (bits != 0) {
      int m = wd * 64 + __builtin_ctzll(bits) + 1;
      do {
        insert(entries, m);
        ++m;
      } while (m < n && entries[m - 1].tau < entries[m].tau);
      from = m;
      bits = from - wd * 64 >= 64 ? 0 : bits & (~std::uint64_t{0} << (from - wd * 64));
    }
  }
}

}  // namespace tavrin::core
