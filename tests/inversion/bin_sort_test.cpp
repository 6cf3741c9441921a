// The faster sort against the bin sort with its exchange sort inside each bin: the same
// values and the same plane order, bit for bit, on random lists built to hit the places
// where the exchange loop decides the order (equal values, zeros of both signs, values
// that are not numbers, values on the bin limits, values far outside -0.5 .. 0.5).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "inversion/bin_sort.h"
#include "stage_files.h"

namespace tavrin::inversion {
namespace {

using testing::StageRun;

// Sorts the list both ways; empty when they agree, else the first rank that differs.
std::string compare_sorts(const std::vector<float>& tau) {
  StageRun ref, fast;
  const int n = static_cast<int>(tau.size());
  for (int i = 1; i <= n; ++i) ref.s.fon.tau[i] = fast.s.fon.tau[i] = tau[i - 1];
  sort_by_bins(ref.s, n);
  sort_decreasing(fast.s, n);
  for (int k = 1; k <= n; ++k) {
    const float a = ref.s.fon.tau[k], b = fast.s.fon.tau[k];
    if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b) || ref.s.fon.itau[k] != fast.s.fon.itau[k])
      return "rank " + std::to_string(k) + " of " + std::to_string(n) + ": plane " +
             std::to_string(ref.s.fon.itau[k]) + " (" + std::to_string(a) + ") expected, plane " +
             std::to_string(fast.s.fon.itau[k]) + " (" + std::to_string(b) + ") found";
  }
  return {};
}

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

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
    // Mostly lists of a real sample's size, some short ones, up to the capacity.
    const int n = trial % 3 == 0 ? static_cast<int>(g() % 12) : static_cast<int>(g() % (kMaxPlanes + 1));
    std::vector<float> tau(n);
    for (float& t : tau) t = GetParam().draw(g);
    const std::string diff = compare_sorts(tau);
    ASSERT_TRUE(diff.empty()) << GetParam().name << " trial " << trial << ": " << diff;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BinSort, SameOrderAsBinSort,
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
        // A ratio far outside 0 .. 1: values past the fine slots and infinities.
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
}  // namespace tavrin::inversion
