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
// level; the insertion pass only orders the values inside a level.
#include "core/plane_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin::core {

namespace {

// Width of one sort bin.
constexpr float kBinWidth = 0.1001f;
constexpr int kBins = 10;

// Four values at a time.
typedef float Lanes __attribute__((vector_size(16)));
typedef std::int32_t Ints __attribute__((vector_size(16)));

// The fine levels of the counting sort: kLevels levels of equal width from 0.5 down to
// -0.5, the range of shear stresses of a ratio within 0 .. 1, the highest values
// first. Values beyond it share the end levels, and a value that is not a number gets
// level 0: the levels only speed the sort up, the insertion pass puts each value in
// its place.
constexpr int kLevels = 1024;
constexpr float kLevelTop = 0.5f;
constexpr float kLevelsPerUnit = static_cast<float>(kLevels);

Ints levels_of(Lanes t) {
  const Lanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
  const Lanes last = zero + static_cast<float>(kLevels - 1);
  Lanes u = (kLevelTop - t) * kLevelsPerUnit;
  u = u > zero ? u : zero;
  u = u < last ? u : last;
  return __builtin_convertvector(u, Ints);
}

int level_of(float t) {
  const Lanes v = {t, t, t, t};
  return levels_of(v)[0];
}

// Running sums of the counts c(0..kLevels-1) in place: c(l) becomes the number of
// values in levels 0..l, which is one past the last place of level l.
void running_sums(std::uint16_t* c) {
#if defined(__SSE2__)
  __m128i carry = _mm_setzero_si128();
  for (int l = 0; l < kLevels; l += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + l));
    v = _mm_add_epi16(v, _mm_slli_si128(v, 2));
    v = _mm_add_epi16(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi16(v, _mm_slli_si128(v, 8));
    v = _mm_add_epi16(v, carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c + l), v);
    carry = _mm_shufflehi_epi16(v, 0xff);
    carry = _mm_unpackhi_epi64(carry, carry);
  }
#else
  std::uint16_t sum = 0;
  for (int l = 0; l < kLevels; ++l) c[l] = sum = static_cast<std::uint16_t>(sum + c[l]);
#endif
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
  std::copy(values, values + w.n_, w.tau_.begin());
}

void PlaneOrder::sort_by_bins(MisfitWorkspace& w) {
  const int n = w.n_;
  float* tau = w.tau_.data();
  std::int32_t* order = w.order_.data();
  float* value = w.bin_value_.data();
  std::int32_t* plane = w.bin_plane_.data();

  w.bin_count_.fill(0);
  for (int i = 0; i < n; ++i) {
    const float t = tau[i];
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
  const int n = w.n_;
  float* tau = w.tau_.data();
  std::int32_t* order = w.order_.data();
  if (n <= 1) {
    if (n == 1) order[0] = 0;
    return;
  }

  // The level of every value, how many values each level holds, and a copy of the
  // values in plane order, since the sorted list takes their place.
  float* unsorted = w.unsorted_.data();
  std::int32_t* level = w.level_.data();
  std::uint16_t* end = w.level_end_.data();
  std::fill(end, end + kLevels, 0);
  Ints odd = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes v;
    std::memcpy(&v, tau + i, sizeof v);
    odd |= v != v;
    std::memcpy(unsorted + i, &v, sizeof v);
    const Ints k = levels_of(v);
    std::memcpy(level + i, &k, sizeof k);
    ++end[k[0]];
    ++end[k[1]];
    ++end[k[2]];
    ++end[k[3]];
  }
  bool not_a_number = (odd[0] | odd[1] | odd[2] | odd[3]) != 0;
  for (; i < n; ++i) {
    not_a_number = not_a_number || std::isnan(tau[i]);
    unsorted[i] = tau[i];
    level[i] = level_of(tau[i]);
    ++end[level[i]];
  }
  if (not_a_number) {
    sort_by_bins(w);
    return;
  }

  // Counting sort on the levels. Each level is filled from its last place back, so
  // equal levels end in decreasing plane number.
  running_sums(end);
  for (int j = 0; j < n; ++j) {
    const int p = --end[level[j]];
    tau[p] = unsorted[j];
    order[p] = j;
  }

  // Insertion finishes the order inside a level. It moves a value only past smaller
  // ones, so equal values keep their decreasing plane numbers.
  for (int k = 1; k < n; ++k) {
    const float x = tau[k];
    if (!(tau[k - 1] < x)) continue;
    const std::int32_t p = order[k];
    int j = k;
    do {
      tau[j] = tau[j - 1];
      order[j] = order[j - 1];
      --j;
    } while (j > 0 && tau[j - 1] < x);
    tau[j] = x;
    order[j] = p;
  }
}

}  // namespace tavrin::core
