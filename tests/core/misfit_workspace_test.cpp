// An evaluation of the misfit works in the workspace it is given, sized once: it
// allocates nothing, on the fast path, with equal shear stresses, and when the values
// are not numbers and the bin sort takes over. Every allocation of this test program
// is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/misfit.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The no-throw form too, so that every block the replaced deletes free came from malloc
// (the standard library's temporary buffers take it).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tavrin::core {
namespace {

TEST(MisfitWorkspace, EvaluationAllocatesNothing) {
  // 450 planes in a fixed pattern; every tenth repeats an earlier one, so equal shear
  // stresses occur at every evaluation.
  TwinDataSet data;
  for (int i = 1; i <= 450; ++i) {
    const int j = i % 10 == 0 ? i - 5 : i;
    const float a = 0.37f * static_cast<float>(j), b = 0.11f * static_cast<float>(j);
    TwinPlane p;
    p.identifier = i;
    p.twinned = j % 3 == 0;
    p.pole = {std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
    p.glide = {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)};
    data.add(p);
  }
  const MisfitEvaluator evaluator(data, 100);
  MisfitWorkspace w = evaluator.make_workspace();

  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const StressParameters tensors[] = {StressParameters{{0.4f, 1.1f, -2.0f, 0.3f}},
                                      StressParameters{{2.0f, 0.2f, 0.7f, 3.5f}},
                                      StressParameters{{kNaN, 0.0f, 0.0f, 0.5f}}};
  const long start = g_allocations.load();
  int* volatile probe = new int(1);
  delete probe;
  ASSERT_EQ(g_allocations.load() - start, 1) << "the counter must see allocations";
  for (const StressParameters& t : tensors) {
    const long before = g_allocations.load();
    float sum = 0.0f;
    for (int k = 0; k < 50; ++k) sum += evaluator.evaluate(t, w).value;
    EXPECT_EQ(g_allocations.load() - before, 0) << "R=" << t.x[3] << " sum " << sum;
  }
}

}  // namespace
}  // namespace tavrin::core
