// The misfit kernels at every vector width this processor runs against the portable
// ones, bit for bit: the shear stresses and their spread for counts of planes around
// the block sizes, the places out of order, and the walk to the threshold, on random
// planes and tensors (ratios outside 0 .. 1, equal values, values that are not numbers).
#include "core/misfit_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "test_planes.h"

namespace tavrin::core {
namespace {

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The wider widths this processor can run; the portable one is the reference.
std::vector<VectorWidth> wide_widths() {
  std::vector<VectorWidth> w;
  for (VectorWidth v : {VectorWidth::kAvx2, VectorWidth::kAvx512}) {
    if (can_run(v)) w.push_back(v);
  }
  return w;
}

Frame frame_of(float a, float b, float c, float r) {
  const RotationMatrix m = euler_rotation(a, b, c);
  return Frame{m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], 2.0f - r, 2.0f * r - 1.0f, r + 1.0f};
}

// Counts of planes on both sides of every block size, and a real sample's size.
const int kCounts[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 450};

TEST(MisfitKernels, ShearPassGivesThePortableBitsAtEveryWidth) {
  if (wide_widths().empty()) GTEST_SKIP() << "this processor runs only the portable width";
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Frame frames[] = {frame_of(0.4f, 1.1f, -2.0f, 0.3f), frame_of(2.0f, 0.2f, 0.7f, 3.5f),
                          frame_of(-1.3f, 2.9f, 0.1f, -0.7f), frame_of(kNaN, 0.0f, 0.0f, 0.5f),
                          frame_of(0.0f, 0.0f, 0.0f, 3.0e38f)};
  for (const int n : kCounts) {
    const TwinDataSet data = testing::random_planes(n, 100u + static_cast<unsigned>(n));
    const PlaneRows rows{data.pole_row(0),  data.pole_row(1),  data.pole_row(2),
                         data.glide_row(0), data.glide_row(1), data.glide_row(2)};
    for (const Frame& f : frames) {
      std::vector<float> want(static_cast<std::size_t>(n) + 16), got(want.size());
      const Spread ws = misfit_kernels(VectorWidth::kPortable).shear_pass(f, rows, n, want.data());
      // The spread is that of the n values alone, whatever the lanes past them hold.
      const bool odd = std::any_of(want.begin(), want.begin() + n, [](float t) { return t != t; });
      ASSERT_EQ(ws.not_a_number, odd) << "portable n=" << n;
      if (!odd) {
        EXPECT_EQ(ws.hi, *std::max_element(want.begin(), want.begin() + n)) << "portable n=" << n;
        EXPECT_EQ(ws.lo, *std::min_element(want.begin(), want.begin() + n)) << "portable n=" << n;
      }
      for (const VectorWidth v : wide_widths()) {
        const std::string where = std::string(vector_width_name(v)) + " n=" + std::to_string(n);
        const Spread gs = misfit_kernels(v).shear_pass(f, rows, n, got.data());
        for (int i = 0; i < n; ++i) ASSERT_EQ(bits(got[i]), bits(want[i])) << where << " plane " << i;
        ASSERT_EQ(gs.not_a_number, ws.not_a_number) << where;
        if (!ws.not_a_number) {
          EXPECT_EQ(bits(gs.hi), bits(ws.hi)) << where;
          EXPECT_EQ(bits(gs.lo), bits(ws.lo)) << where;
          const Spread again = misfit_kernels(v).spread(want.data(), n);
          EXPECT_EQ(bits(again.hi), bits(ws.hi)) << where;
          EXPECT_EQ(bits(again.lo), bits(ws.lo)) << where;
        }
      }
    }
  }
}

// n sort entries: values drawn from a few repeated ones and random ones, about one
// plane in three twinned; decreasing when sorted is set.
std::vector<SortEntry> random_entries(int n, bool sorted, std::mt19937& g) {
  std::vector<SortEntry> e(static_cast<std::size_t>(n) + 16, SortEntry{0.0f, 0});
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  for (int i = 0; i < n; ++i) {
    const float t = g() % 4 == 0 ? 0.125f * static_cast<float>(g() % 3) : u(g);
    e[i] = SortEntry{t, static_cast<std::uint32_t>(i) | (g() % 3 == 0 ? kTwinKey : 0u)};
  }
  if (sorted) std::stable_sort(e.begin(), e.begin() + n, [](SortEntry a, SortEntry b) { return a.tau > b.tau; });
  return e;
}

TEST(MisfitKernels, PlacesOutOfOrderAreThePortableOnesAtEveryWidth) {
  if (wide_widths().empty()) GTEST_SKIP() << "this processor runs only the portable width";
  std::mt19937 g(77);
  for (const int n : kCounts) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::vector<SortEntry> e = random_entries(n, trial % 4 == 0, g);
      std::vector<std::uint64_t> want(static_cast<std::size_t>(n) / 64 + 1, ~0ull), got(want);
      misfit_kernels(VectorWidth::kPortable).descents(e.data(), n, want.data());
      for (int k = 0; k + 1 < n; ++k) {
        ASSERT_EQ((want[k / 64] >> (k % 64)) & 1, e[k].tau < e[k + 1].tau ? 1u : 0u) << "portable n=" << n;
      }
      for (const VectorWidth v : wide_widths()) {
        std::fill(got.begin(), got.end(), ~0ull);
        misfit_kernels(v).descents(e.data(), n, got.data());
        for (int w = 0; w * 64 < n - 1; ++w) ASSERT_EQ(got[w], want[w]) << vector_width_name(v) << " n=" << n;
      }
    }
  }
}

TEST(MisfitKernels, WalkGivesThePortableResultAtEveryWidth) {
  if (wide_widths().empty()) GTEST_SKIP() << "this processor runs only the portable width";
  std::mt19937 g(78);
  for (const int n : kCounts) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::vector<SortEntry> e = random_entries(n, true, g);
      // The first twinned plane, one within the list, and more than it holds.
      for (const std::int32_t needed : {-3, 0, 1, static_cast<std::int32_t>(g() % (n / 3 + 1)) + 1, n + 1}) {
        std::vector<float> want_tau(static_cast<std::size_t>(n) + 16), got_tau(want_tau.size());
        std::vector<float> scratch(want_tau.size());
        std::vector<std::int32_t> want_order(want_tau.size()), got_order(want_tau.size());
        const WalkResult want = misfit_kernels(VectorWidth::kPortable)
                                    .walk(e.data(), n, needed, want_tau.data(), want_order.data(), scratch.data());
        for (const VectorWidth v : wide_widths()) {
          const std::string where = std::string(vector_width_name(v)) + " n=" + std::to_string(n) +
                                    " needed=" + std::to_string(needed);
          const WalkResult got = misfit_kernels(v).walk(e.data(), n, needed, got_tau.data(), got_order.data(),
                                                        scratch.data());
          EXPECT_EQ(bits(got.value), bits(want.value)) << where;
          EXPECT_EQ(bits(got.threshold), bits(want.threshold)) << where;
          EXPECT_EQ(got.rank, want.rank) << where;
          for (int k = 0; k < n; ++k) {
            ASSERT_EQ(bits(got_tau[k]), bits(e[k].tau)) << where << " place " << k;
            ASSERT_EQ(got_order[k], static_cast<std::int32_t>(e[k].key & kPlaneKey)) << where << " place " << k;
          }
        }
      }
    }
  }
}

// The screen's kernels hold to what its bounds assume, at every width including the
// portable one: the products give the same bits everywhere, the count above a pivot is
// exact, and the tally's count is exact and its sums lie within what terms values per
// lane allow. Values past n are not numbers, which must change nothing.
TEST(MisfitKernels, ScreenKernelsKeepTheirTermsAtEveryWidth) {
  std::vector<VectorWidth> widths = wide_widths();
  widths.push_back(VectorWidth::kPortable);
  std::mt19937 g(79);
  std::uniform_real_distribution<float> value(-0.6f, 0.6f);
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  for (const int n : kCounts) {
    std::array<std::vector<float>, 6> rows;
    for (auto& r : rows) {
      r.assign(static_cast<std::size_t>(n) + 16, 0.0f);
      for (int i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = value(g);
    }
    const ProductRows pr{
        {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(), rows[4].data(), rows[5].data()}};
    const float weights[6] = {0.3f, -0.7f, 0.45f, 0.2f, -0.15f, 0.9f};
    std::vector<float> reference(static_cast<std::size_t>(n) + 16);
    misfit_kernels(VectorWidth::kPortable).product_pass(weights, pr, n, reference.data());
    // Equal values, to meet the pivots and bounds exactly.
    std::vector<float> want(reference.begin(), reference.begin() + n);
    for (int i = 0; i < n; i += 5) want[static_cast<std::size_t>(i)] = want[0];
    want.resize(static_cast<std::size_t>(n) + 16, kNaN);
    for (const VectorWidth v : widths) {
      const MisfitKernels& k = misfit_kernels(v);
      const std::string where = std::string(vector_width_name(v)) + " n=" + std::to_string(n);
      std::vector<float> got(want.size()), plain(want.size());
      const Spread s = k.product_pass(weights, pr, n, got.data());
      k.product_values(weights, pr, n, plain.data());
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(bits(got[static_cast<std::size_t>(i)]), bits(reference[static_cast<std::size_t>(i)])) << where;
        ASSERT_EQ(bits(plain[static_cast<std::size_t>(i)]), bits(reference[static_cast<std::size_t>(i)])) << where;
      }
      EXPECT_EQ(s.hi, *std::max_element(got.begin(), got.begin() + n)) << where;
      EXPECT_EQ(s.lo, *std::min_element(got.begin(), got.begin() + n)) << where;
      for (const float low : {-1.0f, want[0], 0.0f, 0.2f}) {
        for (const float high : {low, low + 0.1f, 0.7f}) {
          int count = 0, above = 0;
          double sum = 0.0, magnitude = 0.0, excess = 0.0;
          for (int i = 0; i < n; ++i) {
            const double t = want[static_cast<std::size_t>(i)];
            above += t > high ? 1 : 0;
            if (t > high) excess += t - high;
            if (t < low) continue;
            ++count;
            sum += t;
            magnitude += std::abs(t);
          }
          const std::string at = where + " low=" + std::to_string(low) + " high=" + std::to_string(high);
          ASSERT_EQ(k.count_above(want.data(), n, high), above) << at;
          const Tally t = k.tally(want.data(), n, low, high);
          ASSERT_EQ(t.count, count) << at;
          ASSERT_GE(t.terms, 1) << at;
          ASSERT_LE(t.terms, n) << at;
          const double gamma = (t.terms + 1) * 0x1p-24;
          EXPECT_NEAR(t.sum, sum, gamma * magnitude + 1e-12) << at;
          EXPECT_NEAR(t.magnitude, magnitude, gamma * magnitude + 1e-12) << at;
          EXPECT_NEAR(t.excess, excess, gamma * excess + 1e-12) << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavrin::core
