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
double gamma(int n) { return n * kUnit / (1.0 - n * kUnit); }

double rounding_bound(std::int32_t count, double magnitude, double size) {
  constexpr double u = kUnit, u_double = 0x1p-52;
  const double k = static_cast<double>(count);
  return gamma(count + 1) * magnitude + 3.0 * u * size * k + (k + 8.0) * u_double * (magnitude + 2.0 * size * k) +
         0x1p-140;
}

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
  const int n = data.size();
  for (auto* rows : {&twinned_products_, &untwinned_products_}) {
    for (std::vector<float>& row : *rows) row.assign(padded(n), 0.0f);
  }
  double pole = 0.0, glide = 0.0;
  std::array<double, 6> largest{};
  for (int i = 0; i < n; ++i) {
    keys_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i) | (data.twinned(i) ? kTwinKey : 0u);
    const TwinPlane p = data.plane(i);
    // Products of two single-precision values are exact in double precision; each sum
    // of two and the rounding to single precision err by a part of u at most.
    const double px = p.pole[0], py = p.pole[1], pz = p.pole[2];
    const double gx = p.glide[0], gy = p.glide[1], gz = p.glide[2];
    const double c[6] = {px * gx, py * gy, pz * gz, px * gy + py * gx, px * gz + pz * gx, py * gz + pz * gy};
    int& count = p.twinned ? twinned_count_ : untwinned_count_;
    auto& rows = p.twinned ? twinned_products_ : untwinned_products_;
    for (int q = 0; q < 6; ++q) {
      const float v = static_cast<float>(c[q]);
      rows[q][static_cast<std::size_t>(count)] = v;
      largest[q] = std::max(largest[q], std::abs(static_cast<double>(v)));
    }
    ++count;
    pole = std::max(pole, px * px + py * py + pz * pz);
    glide = std::max(glide, gx * gx + gy * gy + gz * gz);
  }
  // The slack of the screen's approximation per unit of W (see screen_pass).
  const double lengths = std::sqrt(pole * glide) * (1.0 + 0x1p-40);
  const double products = largest[0] + largest[1] + largest[2] + 0.5 * (largest[3] + largest[4] + largest[5]);
  slack_per_weight_ =
      (gamma(13) * lengths / 3.0 + gamma(12) * (2.0 + kUnit) / 3.0 * products) * (1.0 + 0x1p-20);
  // Directions that are not finite numbers leave every candidate to the evaluation.
  screenable_ = slack_per_weight_ < 0x1p20;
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

// The screen's approximation of the shear stresses. The shear stress of a plane is
// pole . M . glide, M = -1/3 sum over k of s_k a_k a_k^T (a_k principal axis k, s the
// weights w1, w2, -w3): the six entries of M against the six products of pole and
// glide components, six products and five sums per plane instead of some forty
// operations. Both it and the evaluation's own pass round; how far each may lie from
// the exact value of that formula on the same single-precision axes, weights and
// directions, with W = sum over k of |s_k| |a_k|^2:
// - the evaluation's pass: each p_k = a_k . pole within gamma(3) |a_k| |pole| (the
//   magnitudes summed are at most the product of the lengths), likewise q_k; each term
//   w_k p_k q_k then within gamma(9) |w_k| |a_k|^2 |pole| |glide|; the two sums and the
//   division round once each: in all within gamma(13) W L / 3, L the largest pole
//   length times the largest glide length;
// - the approximation: each entry of M is at most N = 1/3 sum over k of
//   |s_k a_k[j] a_k[l]|, which is at most W / 3 on the diagonal and W / 6 off it; the
//   entry rounded from double precision (u of it, and 2^-50 of N), each product of
//   components rounded (u), and a sum of six products (gamma(6)): within gamma(12)
//   times the sum over the six entries of (|M| + N) times the largest magnitude of
//   that product, so within gamma(12) (2 + u) W / 3 times P, the sum of the largest
//   products weighted 1 on the diagonal and 1/2 off it.
// A value too small for a normal number loses up to 2^-150 more, which the later
// products scale by at most W: far less than the margins above; 2^-140 is added for
// a tensor of no weight.
bool MisfitEvaluator::screen_pass(const StressParameters& t, MisfitWorkspace& w, float& low, float& high,
                                  double& slack) const {
  if (!screenable_) return false;
  const Frame f = frame_of(t);
  const double axes[3][3] = {{f.a1x, f.a1y, f.a1z}, {f.a2x, f.a2y, f.a2z}, {f.a3x, f.a3y, f.a3z}};
  const double weight[3] = {f.w1, f.w2, -static_cast<double>(f.w3)};
  double entry[6] = {};
  double size = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double* a = axes[k];
    const double s = weight[k];
    entry[0] += s * a[0] * a[0];
    entry[1] += s * a[1] * a[1];
    entry[2] += s * a[2] * a[2];
    entry[3] += s * a[0] * a[1];
    entry[4] += s * a[0] * a[2];
    entry[5] += s * a[1] * a[2];
    size += std::abs(s) * (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  }
  float entries[6];
  for (int q = 0; q < 6; ++q) entries[q] = static_cast<float>(entry[q] / -3.0);
  // Values this large could overflow in the evaluation's pass: left to it (this also
  // turns away a tensor that is not a number).
  if (!(size < 0x1p100)) return false;
  slack = size * slack_per_weight_ + 0x1p-140;

  const MisfitKernels& k = misfit_kernels();
  const auto rows = [](const std::array<std::vector<float>, 6>& r) {
    return ProductRows{{r[0].data(), r[1].data(), r[2].data(), r[3].data(), r[4].data(), r[5].data()}};
  };
  const Spread twinned = k.product_pass(entries, rows(twinned_products_), twinned_count_, w.twinned_tau_.data());
  k.product_values(entries, rows(untwinned_products_), untwinned_count_, w.untwinned_tau_.data());
  low = twinned.lo;
  high = twinned.hi;
  return true;
}

MisfitBounds MisfitEvaluator::bounds_within(const MisfitWorkspace& w, float low, float high, double slack,
                                            bool stopped) const {
  // Each shear stress lies within slack of its approximation, so the threshold within
  // slack of the bracket low .. high, which holds the approximation of the threshold
  // plane's rank among the twinned ones. The misfit is the sum over untwinned planes of
  // how far each exceeds the threshold, if it does. An untwinned plane whose
  // approximation exceeds above (high + 2 slack) does so by at least that excess; one
  // below below (low - 2 slack) does not; the others by at most their excess over below.
  const float below = stopped ? float_below(static_cast<double>(low) - 2.0 * slack) : -kInfinity;
  const float above = stopped ? float_above(static_cast<double>(high) + 2.0 * slack) : kInfinity;
  const Tally t = misfit_kernels().tally(w.untwinned_tau_.data(), untwinned_count_, below, above);

  // The tally's own sums: lanes of at most terms values each, the excess's terms
  // rounded once more; the magnitudes and excesses are sums of values of one sign.
  const double g = gamma(t.terms + 2);
  const double magnitude = t.magnitude * (1.0 + 2.0 * g);
  const double sum_error = g * magnitude;
  // Of the planes the walk may sum, all at or above below: the sum of their shear
  // stresses' magnitudes at most, and the largest magnitude the threshold may have.
  const double walked = magnitude + t.count * slack;
  const double size =
      stopped ? std::max(std::abs(static_cast<double>(below)), std::abs(static_cast<double>(above))) : 0.0;
  MisfitBounds b;
  // Sums this large could overflow single precision on the way: left to the walk.
  if (!(walked + size * t.count < 0x1p126)) return b;
  b.known = true;
  b.error = rounding_bound(t.count, walked, size);
  if (!stopped) {
    // No threshold: every untwinned shear stress counts, less nothing.
    b.error += sum_error + t.count * slack;
    b.low = t.sum - b.error;
    b.high = t.sum + b.error;
    return b;
  }
  b.threshold_low = static_cast<double>(low) - slack;
  b.threshold_high = static_cast<double>(high) + slack;
  b.low = t.excess * (1.0 - g) - b.error;
  b.high = (t.sum + sum_error - static_cast<double>(below) * t.count) + b.error;
  return b;
}

bool MisfitEvaluator::halve(const MisfitWorkspace& w, float& low, float& high) const {
  const float middle = std::clamp(0.5f * low + 0.5f * high, low, high);
  if (!(low < middle && middle < high)) return false;
  const std::int32_t wanted = needed_ < 1 ? 1 : needed_;
  // Fewer than wanted twinned planes above the middle: the threshold plane's
  // approximation is at most the middle; else it is above it.
  if (misfit_kernels().count_above(w.twinned_tau_.data(), twinned_count_, middle) < wanted) {
    high = middle;
  } else {
    low = middle;
  }
  return true;
}

MisfitBounds MisfitEvaluator::bounds(const StressParameters& t, MisfitWorkspace& w, int halvings) const {
  float low = 0.0f, high = 0.0f;
  double slack = 0.0;
  if (!screen_pass(t, w, low, high, slack)) return MisfitBounds{};
  if (!stops()) return bounds_within(w, low, high, slack, false);
  for (int k = 0; k < halvings && halve(w, low, high); ++k) {
  }
  return bounds_within(w, low, high, slack, true);
}

bool MisfitEvaluator::certainly_above(const StressParameters& t, float limit, MisfitWorkspace& w,
                                      bool or_equal) const {
  float low = 0.0f, high = 0.0f;
  double slack = 0.0;
  if (limit != limit || !screen_pass(t, w, low, high, slack)) return false;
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
