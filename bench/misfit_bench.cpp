// Cost of one misfit evaluation, the program's hot path: it runs once per search
// trial and once per optimizer step. Measured on 450 twin planes laid out as a real
// sample gives them: 150 grains with random c axes, the three e-planes of each grain
// with their poles 26.25 degrees from the c axis, the glide direction the c axis
// projected onto the plane, and random twin states. The whole evaluation should cost
// at most twice the shear-stress pass alone, and allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>

#include "inversion/bin_sort.h"
#include "inversion/misfit.h"
#include "inversion/run_state.h"

// Every allocation of the process is counted, so that an evaluation that allocates
// shows in the benchmark's counters.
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

namespace {

using tavrin::inversion::ParamVector;
using tavrin::inversion::RunState;

constexpr int kGrains = 150;
constexpr double kPoleToC = 26.25 * 3.14159265358979 / 180.0;

struct Sample {
  std::istringstream in;
  std::ostringstream out, err;
  tavrin::records::Units units{in, out, err};
  RunState s{units};
};

void fill(RunState& s) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int i = 0;
  int twinned = 0;
  for (int g = 0; g < kGrains; ++g) {
    // c axis uniform on the sphere.
    const double cz = 2.0 * unit(gen) - 1.0;
    const double az = 2.0 * 3.14159265358979 * unit(gen);
    const double ch = std::sqrt(1.0 - cz * cz);
    const double c[3] = {ch * std::cos(az), ch * std::sin(az), cz};
    // Two unit vectors perpendicular to c.
    double u[3] = {-c[1], c[0], 0.0};
    double ul = std::sqrt(u[0] * u[0] + u[1] * u[1]);
    if (ul < 1e-9) {
      u[0] = 1.0;
      u[1] = 0.0;
      ul = 1.0;
    }
    for (double& v : u) v /= ul;
    const double w[3] = {c[1] * u[2] - c[2] * u[1], c[2] * u[0] - c[0] * u[2], c[0] * u[1] - c[1] * u[0]};
    const double phase = 2.0 * 3.14159265358979 * unit(gen);
    for (int e = 0; e < 3; ++e) {
      const double a = phase + e * 2.0 * 3.14159265358979 / 3.0;
      double p[3], gl[3];
      for (int k = 0; k < 3; ++k)
        p[k] = std::cos(kPoleToC) * c[k] + std::sin(kPoleToC) * (std::cos(a) * u[k] + std::sin(a) * w[k]);
      // Glide: c projected onto the plane, normalised.
      const double pc = p[0] * c[0] + p[1] * c[1] + p[2] * c[2];
      for (int k = 0; k < 3; ++k) gl[k] = c[k] - pc * p[k];
      const double gn = std::sqrt(gl[0] * gl[0] + gl[1] * gl[1] + gl[2] * gl[2]);
      ++i;
      for (int k = 0; k < 3; ++k) {
        s.fat.pole(i, k + 1) = static_cast<float>(p[k]);
        s.fat.glide(i, k + 1) = static_cast<float>(gl[k] / gn);
      }
      const bool tw = unit(gen) < 0.4;
      s.fonso.itw[i] = tw ? 1 : -1;
      twinned += tw ? 1 : 0;
    }
  }
  s.dat.ndat = i;
  s.dat.nmcrit = twinned * 90 / 100;
}

ParamVector tensor() {
  ParamVector x;
  x(1) = -0.170642f;
  x(2) = -2.79698f;
  x(3) = -2.67975f;
  x(4) = 0.3f;
  return x;
}

void BM_ShearStresses(benchmark::State& state) {
  Sample sm;
  fill(sm.s);
  ParamVector x = tensor();
  for (auto _ : state) {
    tavrin::inversion::shear_stresses(sm.s, x);
    benchmark::DoNotOptimize(sm.s.fon.tau.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * sm.s.dat.ndat);
}
BENCHMARK(BM_ShearStresses);

void BM_Dif(benchmark::State& state) {
  Sample sm;
  fill(sm.s);
  ParamVector x = tensor();
  float f = 0.0f;
  const long before = g_allocations.load();
  for (auto _ : state) {
    tavrin::inversion::DIF(sm.s, x, f);
    benchmark::DoNotOptimize(f);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_eval"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  // How far the threshold walk goes, and how many untwinned values it sums on the way:
  // each of those additions waits for the one before.
  int untwinned = 0;
  for (int k = 1; k <= sm.s.dat.nrank; ++k) untwinned += sm.s.fonso.itw[sm.s.fon.itau[k]] > 0 ? 0 : 1;
  state.counters["stop_rank"] = sm.s.dat.nrank;
  state.counters["untwinned_above"] = untwinned;
  state.SetItemsProcessed(state.iterations() * sm.s.dat.ndat);
}
BENCHMARK(BM_Dif);

// The pieces of an evaluation after the shear-stress pass, each on the shear stresses
// of the benchmark tensor in plane order, put back before every call: the copy alone,
// the copy and the sort, the copy and the sort and the threshold walk. The sort costs
// the second less the first, the walk the third less the second.
template <int kPieces>
void BM_AfterShearPass(benchmark::State& state) {
  Sample sm;
  fill(sm.s);
  RunState& s = sm.s;
  tavrin::inversion::shear_stresses(s, tensor());
  const auto plane_order = s.fon.tau;
  float f = 0.0f;
  for (auto _ : state) {
    s.fon.tau = plane_order;
    if constexpr (kPieces == 1) tavrin::inversion::sort_decreasing(s, s.dat.ndat);
    if constexpr (kPieces == 2) tavrin::inversion::TRI(s, f);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(s.fon.tau.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dat.ndat);
}
BENCHMARK(BM_AfterShearPass<0>)->Name("BM_CopyOnly");
BENCHMARK(BM_AfterShearPass<1>)->Name("BM_CopyAndSort");
BENCHMARK(BM_AfterShearPass<2>)->Name("BM_CopyAndTri");

// The same sample with one plane in ten measured twice: equal shear stresses at every
// evaluation, whose bins go through the exchange sort.
void BM_DifRepeatedPlanes(benchmark::State& state) {
  Sample sm;
  fill(sm.s);
  RunState& s = sm.s;
  for (int i = 10; i <= s.dat.ndat; i += 10) {
    for (int k = 1; k <= 3; ++k) {
      s.fat.pole(i, k) = s.fat.pole(i - 5, k);
      s.fat.glide(i, k) = s.fat.glide(i - 5, k);
    }
  }
  ParamVector x = tensor();
  float f = 0.0f;
  for (auto _ : state) {
    tavrin::inversion::DIF(s, x, f);
    benchmark::DoNotOptimize(f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dat.ndat);
}
BENCHMARK(BM_DifRepeatedPlanes);

}  // namespace

BENCHMARK_MAIN();
