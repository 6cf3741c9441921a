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
#include <cmath>
#include <cstdint>
#include <limits>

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
      bin_plane_(static_cast<std::size_t>(kBins) * static_cast<std::size_t>(n), 0),
      twinned_tau_(padded(n), 0.0f),
      untwinned_tau_(padded(n), 0.0f) {
  for (int i = 0; i < n; ++i) plain_keys_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
}

MisfitEvaluator::MisfitEvaluator(const TwinDataSet& data, std::int32_t twinned_needed)
    : data_(data),
      needed_(twinned_needed),
      keys_(static_cast<std::size_t>(data.size())) {
  for (int i = 0; i < data.size(); ++i) {
    keys_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i) | (data.twinned(i) ? kTwinKey : 0u);
    (data.twinned(i) ? twinned_set_ : untwinned_set_).add(data.plane(i));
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

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kUnit = 0x1p-24;  // the unit roundoff of single precision

// The screen's schedule: tallies, and halvings of the threshold's bracket before each.
constexpr int kScreenRounds = 6;
constexpr int kHalvingsPerRound = 3;

// How far the walk's single-precision misfit can lie from the exact value of sum -
// threshold * count over the same planes, given at most count planes of at most
// magnitude in all and a threshold of at most size: count values summed one after the
// other from +0 (count - 1 roundings, each at most u times the running sum, so in all at
// most gamma(count - 1) times the sum of magnitudes), then the product and the
// difference, one rounding each. gamma(count + 1) * magnitude + 3u * size * count holds
// all of it with room to spare. Then how far the bounds' own double-precision sums,
// products, differences and comparisons can err: at most (count + 8) units of 2^-52 of
// magnitude + 2 * size * count. And 2^-140 for a product too small for a normal number,
// which may lose up to 2^-149.
double rounding_bound(std::int32_t count, double magnitude, double size) {
  constexpr double u = kUnit, u_double = 0x1p-52;
  const double k = static_cast<double>(count);
  const double gamma = (k + 1.0) * u / (1.0 - (k + 1.0) * u);
  return gamma * magnitude + 3.0 * u * size * k + (k + 8.0) * u_double * (magnitude + 2.0 * size * k) + 0x1p-140;
}

bool finite(const Spread& s) { return !s.not_a_number && s.hi < kInfinity && s.lo > -kInfinity; }

// The nearest single-precision values at or below x, and at or above it.
float float_below(double x) {
  const float f = static_cast<float>(x);
  return static_cast<double>(f) > x ? std::nextafter(f, -kInfinity) : f;
}

float float_above(double x) {
  const float f = static_cast<float>(x);
  return static_cast<double>(f) < x ? std::nextafter(f, kInfinity) : f;
}

}  // namespace

// The bounds work on scaled shear stresses, three times the exact shear stress before
// the division that rounds it: each shear stress tau lies within u |tau| of its scaled
// value over 3, or 2^-150 when that is too small for a normal number. Over every plane
// that is at most slack / 3, slack being u times the largest scaled magnitude (with a
// little more for the rounding of that product) and 3 * 2^-150.
bool MisfitEvaluator::split_shear(const StressParameters& t, MisfitWorkspace& w, float& low, float& high,
                                  double& slack) const {
  const Frame f = frame_of(t);
  const MisfitKernels& k = misfit_kernels();
  const Spread twinned = k.scaled_shear_pass(f, rows_of(twinned_set_), twinned_set_.size(), w.twinned_tau_.data());
  const Spread untwinned =
      k.scaled_shear_pass(f, rows_of(untwinned_set_), untwinned_set_.size(), w.untwinned_tau_.data());
  low = twinned.lo;
  high = twinned.hi;
  const double biggest = std::max({std::abs(static_cast<double>(twinned.hi)), std::abs(static_cast<double>(twinned.lo)),
                                   std::abs(static_cast<double>(untwinned.hi)),
                                   std::abs(static_cast<double>(untwinned.lo))});
  slack = kUnit * biggest * (1.0 + 0x1p-20) + 0x1p-140;
  return finite(twinned) && finite(untwinned);
}

MisfitBounds MisfitEvaluator::bounds_within(const MisfitWorkspace& w, float low, float high, double slack,
                                            bool stopped) const {
  // The threshold's bracket low .. high holds the scaled value of the threshold plane
  // among the scaled values; its shear stress, and each untwinned plane's, lies within
  // slack / 3 of the scaled value over 3. Every untwinned plane whose scaled value
  // exceeds above lies above the threshold plane by at least the excess over 3; every
  // one below below lies below it. Those between add at most their excess over below.
  const float below = stopped ? float_below(static_cast<double>(low) - 2.0 * slack) : -kInfinity;
  const float above = stopped ? float_above(static_cast<double>(high) + 2.0 * slack) : kInfinity;
  const Tally t = misfit_kernels().tally(w.untwinned_tau_.data(), untwinned_set_.size(), below, above);

  // Of the planes the walk may sum (those at or above below): the sum of their
  // magnitudes, and the largest magnitude the threshold may have.
  const double magnitude = (1.0 + 2.0 * kUnit) * t.magnitude / 3.0 + t.count * 0x1p-149;
  const double size = stopped ? std::max(std::abs(static_cast<double>(below)), std::abs(static_cast<double>(above))) / 3.0 : 0.0;
  MisfitBounds b;
  // Sums this large could overflow single precision on the way: left to the walk.
  if (!(magnitude + size * t.count < 0x1p126)) return b;
  b.known = true;
  b.error = rounding_bound(t.count, magnitude, size);
  if (!stopped) {
    // No threshold: every untwinned shear stress counts, less nothing; each lies within
    // u of its magnitude (or 2^-150) of the scaled value over 3.
    b.error += kUnit * magnitude + t.count * 0x1p-149;
    b.low = t.sum / 3.0 - b.error;
    b.high = t.sum / 3.0 + b.error;
    return b;
  }
  b.threshold_low = (static_cast<double>(low) - slack) / 3.0;
  b.threshold_high = (static_cast<double>(high) + slack) / 3.0;
  b.low = t.excess / 3.0 - b.error;
  b.high = (t.sum - static_cast<double>(below) * t.count) / 3.0 + b.error;
  return b;
}

bool MisfitEvaluator::halve(const MisfitWorkspace& w, float& low, float& high) const {
  const float middle = std::clamp(0.5f * low + 0.5f * high, low, high);
  if (!(low < middle && middle < high)) return false;
  const std::int32_t wanted = needed_ < 1 ? 1 : needed_;
  // Fewer than wanted twinned planes above the middle: the threshold plane's scaled
  // value is at most the middle; else it is above it.
  if (misfit_kernels().count_above(w.twinned_tau_.data(), twinned_set_.size(), middle) < wanted) {
    high = middle;
  } else {
    low = middle;
  }
  return true;
}

MisfitBounds MisfitEvaluator::bounds(const StressParameters& t, MisfitWorkspace& w, int halvings) const {
  float low = 0.0f, high = 0.0f;
  double slack = 0.0;
  if (!split_shear(t, w, low, high, slack)) return MisfitBounds{};
  if (!stops()) return bounds_within(w, low, high, slack, false);
  for (int k = 0; k < halvings && halve(w, low, high); ++k) {
  }
  return bounds_within(w, low, high, slack, true);
}

bool MisfitEvaluator::certainly_above(const StressParameters& t, float limit, MisfitWorkspace& w,
                                      bool or_equal) const {
  float low = 0.0f, high = 0.0f;
  double slack = 0.0;
  if (limit != limit || !split_shear(t, w, low, high, slack)) return false;
  const auto proves = [&](const MisfitBounds& b) { return b.known && (or_equal ? b.low >= limit : b.low > limit); };
  if (!stops()) return proves(bounds_within(w, low, high, slack, false));
  // A few halvings between tallies: a candidate far above the limit is proven at the
  // first tally. Give up once even the highest the misfit may be, less the rounding,
  // cannot prove it.
  for (int round = 0; round < kScreenRounds; ++round) {
    bool narrower = false;
    for (int k = 0; k < kHalvingsPerRound; ++k) narrower = halve(w, low, high) || narrower;
    const MisfitBounds b = bounds_within(w, low, high, slack, true);
    if (proves(b)) return true;
    if (!b.known || !narrower || b.high - 2.0 * b.error <= limit) return false;
  }
  return false;
}

std::optional<Misfit> MisfitEvaluator::evaluate_unless_above(const StressParameters& t, float limit,
                                                             MisfitWorkspace& w, bool or_equal) const {
  if (screening_ && certainly_above(t, limit, w, or_equal)) return std::nullopt;
  return evaluate(t, w);
}

}  // namespace tavrin::core
