// The plane order: the bin of a shear stress, and the faster sort against the bin sort
// with its exchange sort inside each bin: the same values and the same plane order, bit
// for bit, on random lists built to hit the places where the exchange loop decides the
// order (equal values, zeros of both signs, values that are not numbers, values on the
// bin limits, values far outside -0.5 .. 0.5).
#include "core/plane_order.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/misfit.h"

namespace tavrin::core {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A data set of n planes: the sorts only need its size.
TwinDataSet blank_planes(int n) {
  TwinDataSet data;
  for (int i = 0; i < n; ++i) data.add(TwinPlane{.identifier = i + 1});
  return data;
}

// Sorts the list both ways; empty when they agree, else the first place that differs.
std::string compare_sorts(const std::vector<float>& tau) {
  const int n = static_cast<int>(tau.size());
  const TwinDataSet data = blank_planes(n);
  const MisfitEvaluator evaluator(data, 1);
  MisfitWorkspace ref = evaluator.make_workspace(), fast = evaluator.make_workspace();
  PlaneOrder::load(ref, tau.data());
  PlaneOrder::load(fast, tau.data());
  PlaneOrder::sort_by_bins(ref);
  PlaneOrder::sort_decreasing(fast);
  for (int k = 0; k < n; ++k) {
    const float a = ref.sorted_shear()[k], b = fast.sorted_shear()[k];
    const std::int32_t pa = ref.order()[k], pb = fast.order()[k];
    if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b) || pa != pb)
      return "place " + std::to_string(k) + " of " + std::to_string(n) + ": plane " + std::to_string(pa) + " (" +
             std::to_string(a) + ") expected, plane " + std::to_string(pb) + " (" + std::to_string(b) + ") found";
  }
  return {};
}

// --- The bins --------------------------------------------------------------------------

struct BinCase {
  float t;
  int bin;
};

class BinLimits : public ::testing::TestWithParam<BinCase> {};

TEST_P(BinLimits, ValueLandsInItsBin) { EXPECT_EQ(sort_bin(GetParam().t), GetParam().bin) << "t=" << GetParam().t; }

INSTANTIATE_TEST_SUITE_P(
    PlaneOrder, BinLimits,
    ::testing::Values(BinCase{0.45f, 1}, BinCase{0.35f, 2}, BinCase{0.25f, 3}, BinCase{0.15f, 4},
                      BinCase{0.1001f, 4},  // exactly one width
                      BinCase{std::nextafter(0.1001f, 0.0f), 5}, BinCase{0.05f, 5}, BinCase{1e-30f, 5},
                      BinCase{0.0f, 6}, BinCase{-0.0f, 6}, BinCase{-0.05f, 6},
                      BinCase{std::nextafter(-0.1001f, 0.0f), 6}, BinCase{-0.1001f, 7}, BinCase{-0.15f, 7},
                      BinCase{-0.25f, 8}, BinCase{-0.35f, 9}, BinCase{-0.45f, 10},
                      // R far outside 0 .. 1: quotients past any 32-bit count, infinities, NaN.
                      BinCase{3.0e9f, 1}, BinCase{-3.0e9f, 10}, BinCase{kInf, 1}, BinCase{-kInf, 10},
                      BinCase{kNaN, 1}));

// --- Order of the sorted list ------------------------------------------------------------

struct OrderCase {
  const char* name;
  std::vector<float> tau;
  std::vector<std::int32_t> order;  // planes from 0
};

class SortOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortOrder, PlanesComeOutInThisOrderBothWays) {
  const OrderCase& c = GetParam();
  const TwinDataSet data = blank_planes(static_cast<int>(c.tau.size()));
  const MisfitEvaluator evaluator(data, 1);
  for (const bool by_bins : {true, false}) {
    MisfitWorkspace w = evaluator.make_workspace();
    PlaneOrder::load(w, c.tau.data());
    by_bins ? PlaneOrder::sort_by_bins(w) : PlaneOrder::sort_decreasing(w);
    EXPECT_EQ(std::vector<std::int32_t>(w.order().begin(), w.order().end()), c.order) << (by_bins ? "bins" : "fast");
    for (std::size_t k = 0; k < c.tau.size(); ++k) EXPECT_EQ(w.sorted_shear()[k], c.tau[w.order()[k]]) << "place " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PlaneOrder, SortOrder,
    ::testing::Values(OrderCase{"AcrossBins", {-0.3f, 0.45f, 0.05f, -0.05f, 0.25f}, {1, 4, 2, 3, 0}},
                      OrderCase{"TwoEqualAloneReverse", {0.15f, 0.15f}, {1, 0}},
                      OrderCase{"ThreeEqualReverse", {0.15f, 0.15f, 0.15f}, {2, 1, 0}},
                      // The exchange with the larger 0.18 moves plane 0 behind plane 2.
                      OrderCase{"EqualAmongOthers", {0.15f, 0.18f, 0.15f, 0.12f}, {1, 2, 0, 3}},
                      OrderCase{"ZeroAndNegativeZero", {0.0f, -0.0f}, {1, 0}},
                      OrderCase{"OnePlane", {0.2f}, {0}},
                      OrderCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The fast sort against the bin sort on random lists ---------------------------------

// One kind of random list: draws one value.
struct ListKind {
  const char* name;
  std::function<float(std::mt19937&)> draw;
};

float uniform(std::mt19937& g, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); }

float one_of(std::mt19937& g, const std::vector<float>& v) { return v[g() % v.size()]; }

// The limits of the ten bins and the values just beside them.
std::vector<float> bin_limits() {
  std::vector<float> v;
  for (int k = -5; k <= 5; ++k) {
    const float t = 0.1001f * static_cast<float>(k);
    v.push_back(t);
    v.push_back(std::nextafter(t, kInf));
    v.push_back(std::nextafter(t, -kInf));
  }
  return v;
}

class SameOrderAsBinSort : public ::testing::TestWithParam<ListKind> {};

TEST_P(SameOrderAsBinSort, OnRandomLists) {
  std::mt19937 g(std::hash<std::string>{}(GetParam().name) & 0xffffffffu);
  for (int trial = 0; trial < 300; ++trial) {
    // Mostly lists of a real sample's size (the classic files hold 500 planes), some
    // short ones, and a few larger sets.
    const int n = trial % 3 == 0    ? static_cast<int>(g() % 12)
                  : trial % 50 == 1 ? static_cast<int>(g() % 4000)
                                    : static_cast<int>(g() % 501);
    std::vector<float> tau(n);
    for (float& t : tau) t = GetParam().draw(g);
    const std::string diff = compare_sorts(tau);
    ASSERT_TRUE(diff.empty()) << GetParam().name << " trial " << trial << ": " << diff;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PlaneOrder, SameOrderAsBinSort,
    ::testing::Values(
        ListKind{"AllDifferent", [](std::mt19937& g) { return uniform(g, -0.5f, 0.5f); }},
        // A handful of values repeated many times: long runs of equal values in one bin.
        ListKind{"FewValues", [](std::mt19937& g) { return one_of(g, {0.05f, 0.15f, 0.151f, -0.2f, 0.45f}); }},
        // Mostly different values, a few of them twice (a plane measured twice).
        ListKind{"SomeRepeated",
                 [](std::mt19937& g) {
                   static float last = 0.0f;
                   if (g() % 8 != 0) last = uniform(g, -0.5f, 0.5f);
                   return last;
                 }},
        ListKind{"SignedZeros", [](std::mt19937& g) { return one_of(g, {0.0f, -0.0f, 0.0f, 1e-3f, -1e-3f}); }},
        ListKind{"ZerosAmongOthers",
                 [](std::mt19937& g) { return g() % 4 == 0 ? one_of(g, {0.0f, -0.0f}) : uniform(g, -0.1f, 0.1f); }},
        ListKind{"NotANumber", [](std::mt19937& g) { return g() % 20 == 0 ? kNaN : uniform(g, -0.5f, 0.5f); }},
        ListKind{"ManyNotANumber",
                 [](std::mt19937& g) { return g() % 2 == 0 ? kNaN : one_of(g, {0.45f, 0.5f, 3.0f, -0.0f}); }},
        ListKind{"BinLimits", [](std::mt19937& g) { return one_of(g, bin_limits()); }},
        // A ratio far outside 0 .. 1: values past the fine levels and infinities.
        ListKind{"FarOutside",
                 [](std::mt19937& g) {
                   return g() % 10 == 0 ? one_of(g, {kInf, -kInf, 4.0f, -4.0f}) : uniform(g, -3.0f, 3.0f);
                 }},
        ListKind{"Everything",
                 [](std::mt19937& g) {
                   switch (g() % 6) {
                     case 0: return one_of(g, bin_limits());
                     case 1: return one_of(g, {0.0f, -0.0f, kInf, -kInf, 0.25f});
                     case 2: return g() % 10 == 0 ? kNaN : 0.3f;
                     default: return uniform(g, -0.6f, 0.6f);
                   }
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::core
