// An evaluation of the misfit works in the run state's fixed workspace: it allocates
// nothing, on the fast path, with equal shear stresses, and when the values are not
// numbers and the bin sort takes over. Every allocation of this test program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "inversion/misfit.h"
#include "stage_files.h"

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tavrin::inversion {
namespace {

using testing::StageRun;

TEST(MisfitWorkspace, EvaluationAllocatesNothing) {
  StageRun run;
  RunState& s = run.s;
  // 450 planes in a fixed pattern; every tenth repeats an earlier one, so equal shear
  // stresses occur at every evaluation.
  for (int i = 1; i <= 450; ++i) {
    const int j = i % 10 == 0 ? i - 5 : i;
    const float a = 0.37f * static_cast<float>(j), b = 0.11f * static_cast<float>(j);
    const float p[3] = {std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
    const float g[3] = {-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b)};
    for (int k = 1; k <= 3; ++k) {
      s.fat.pole(i, k) = p[k - 1];
      s.fat.glide(i, k) = g[k - 1];
    }
    s.fonso.itw[i] = j % 3 == 0 ? 1 : -1;
  }
  s.dat.ndat = 450;
  s.dat.nmcrit = 100;

  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const ParamVector tensors[] = {ParamVector{{0.0f, 0.4f, 1.1f, -2.0f, 0.3f}},
                                 ParamVector{{0.0f, 2.0f, 0.2f, 0.7f, 3.5f}},
                                 ParamVector{{0.0f, kNaN, 0.0f, 0.0f, 0.5f}}};
  float f = 0.0f;
  const long start = g_allocations.load();
  int* volatile probe = new int(1);
  delete probe;
  ASSERT_EQ(g_allocations.load() - start, 1) << "the counter must see allocations";
  for (const ParamVector& x : tensors) {
    DIF(s, x, f);  // anything done once per run happens here
    const long before = g_allocations.load();
    for (int k = 0; k < 50; ++k) DIF(s, x, f);
    EXPECT_EQ(g_allocations.load() - before, 0) << "R=" << x(4);
  }
}

}  // namespace
}  // namespace tavrin::inversion
