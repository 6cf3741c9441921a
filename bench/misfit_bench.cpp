// Cost of one misfit evaluation, the program's hot path: it runs once per search
// trial and once per optimizer step. Measured on 450 twin planes laid out as a real
// sample gives them: 150 grains with random c axes, the three e-planes of each grain
// with their poles 26.25 degrees from the c axis, the glide direction the c axis
// projected onto the plane, and random twin states. A whole evaluation, on a new random
// tensor each time as in the search, should allocate nothing; the shear pass is also
// timed at each vector width the processor runs. Most search trials never come to a
// whole evaluation: the screen, timed apart, proves them worse than the best, and it is
// what the target of 1.0 microsecond per trial, averaged over a whole run, rests on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "core/misfit.h"
#include "core/misfit_kernels.h"
#include "core/plane_order.h"
#include "core/twin_data.h"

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

using tavrin::core::MisfitEvaluator;
using tavrin::core::MisfitWorkspace;
using tavrin::core::PlaneOrder;
using tavrin::core::StressParameters;
using tavrin::core::TwinDataSet;
using tavrin::core::TwinPlane;

constexpr int kGrains = 150;
constexpr double kPoleToC = 26.25 * 3.14159265358979 / 180.0;

// The sample and the count of twinned planes the walk needs (90 per cent).
struct Sample {
  TwinDataSet data;
  std::int32_t needed = 0;
};

// every_tenth_repeated: plane 10, 20, ... takes the pole and glide of the plane five
// before it, so that equal shear stresses occur at every evaluation.
Sample make_sample(bool every_tenth_repeated = false) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<TwinPlane> planes;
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
      TwinPlane plane;
      plane.identifier = static_cast<std::int32_t>(planes.size()) + 1;
      plane.grain = g + 1;
      for (int k = 0; k < 3; ++k) {
        plane.pole[k] = static_cast<float>(p[k]);
        plane.glide[k] = static_cast<float>(gl[k] / gn);
      }
      plane.twinned = unit(gen) < 0.4;
      twinned += plane.twinned ? 1 : 0;
      planes.push_back(plane);
    }
  }
  if (every_tenth_repeated) {
    for (std::size_t i = 10; i <= planes.size(); i += 10) {
      planes[i - 1].pole = planes[i - 6].pole;
      planes[i - 1].glide = planes[i - 6].glide;
    }
  }
  Sample s;
  s.data = TwinDataSet(planes);
  s.needed = twinned * 90 / 100;
  return s;
}

StressParameters tensor() { return StressParameters{{-0.170642f, -2.79698f, -2.67975f, 0.3f}}; }

void BM_ShearStresses(benchmark::State& state) {
  const Sample sm = make_sample();
  const MisfitEvaluator evaluator(sm.data, sm.needed);
  std::vector<float> tau(static_cast<std::size_t>(sm.data.size()) + TwinDataSet::kRowPadding);
  const StressParameters x = tensor();
  for (auto _ : state) {
    evaluator.shear_stresses(x, tau.data());
    benchmark::DoNotOptimize(tau.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_ShearStresses);

// The shear pass alone at one vector width (0 portable, 1 AVX2, 2 AVX-512); only the
// widths this processor runs are registered.
void BM_ShearPassAtWidth(benchmark::State& state) {
  const auto width = static_cast<tavrin::core::VectorWidth>(state.range(0));
  state.SetLabel(tavrin::core::vector_width_name(width));
  const Sample sm = make_sample();
  const tavrin::core::PlaneRows rows{sm.data.pole_row(0),  sm.data.pole_row(1),  sm.data.pole_row(2),
                                     sm.data.glide_row(0), sm.data.glide_row(1), sm.data.glide_row(2)};
  const tavrin::core::Frame f{0.36f, -0.48f, 0.8f, 0.8f, 0.6f, 0.0f, -0.48f, 0.64f, 0.6f, 1.7f, -0.4f, 1.3f};
  std::vector<float> tau(static_cast<std::size_t>(sm.data.size()) + 2 * TwinDataSet::kRowPadding);
  const tavrin::core::MisfitKernels& k = tavrin::core::misfit_kernels(width);
  for (auto _ : state) {
    benchmark::DoNotOptimize(k.shear_pass(f, rows, sm.data.size(), tau.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_ShearPassAtWidth)->Apply([](benchmark::internal::Benchmark* b) {
  for (int width : {0, 1, 2}) {
    if (tavrin::core::can_run(static_cast<tavrin::core::VectorWidth>(width))) b->Arg(width);
  }
});

void BM_Evaluate(benchmark::State& state) {
  const Sample sm = make_sample();
  const MisfitEvaluator evaluator(sm.data, sm.needed);
  MisfitWorkspace w = evaluator.make_workspace();
  const StressParameters x = tensor();
  tavrin::core::Misfit m;
  const long before = g_allocations.load();
  for (auto _ : state) {
    m = evaluator.evaluate(x, w);
    benchmark::DoNotOptimize(m);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_eval"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  // How far the threshold walk goes, and how many untwinned values it sums on the way:
  // each of those additions waits for the one before.
  int untwinned = 0;
  for (int k = 0; k < m.rank; ++k) untwinned += sm.data.twinned(w.order()[k]) ? 0 : 1;
  state.counters["stop_rank"] = m.rank;
  state.counters["untwinned_above"] = untwinned;
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_Evaluate);

// Evaluations as the search makes them: a new random tensor (angles and ratio drawn
// uniformly) each time, so that no two orders in a row are alike. This is the figure
// of the target, one evaluation at most 1.0 microsecond.
void BM_EvaluateRandomTensors(benchmark::State& state) {
  const Sample sm = make_sample();
  const MisfitEvaluator evaluator(sm.data, sm.needed);
  MisfitWorkspace w = evaluator.make_workspace();
  std::mt19937 gen(17);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), ratio(0.0f, 1.0f);
  std::vector<StressParameters> tensors(4096);
  for (StressParameters& t : tensors) t = StressParameters{{angle(gen), angle(gen), angle(gen), ratio(gen)}};
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(evaluator.evaluate(tensors[k], w));
    k = (k + 1) % tensors.size();
  }
  state.SetLabel(tavrin::core::vector_width_name(tavrin::core::vector_width()));
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_EvaluateRandomTensors);

// The screen a search puts before an evaluation, on the same random tensors against
// the lowest misfit among them, as a search's best: bounds on the misfit without the
// plane order, which prove most candidates no better than the best, so that they need
// no evaluation. Also counts the candidates the screen leaves to the evaluation.
void BM_ScreenRandomTensors(benchmark::State& state) {
  const Sample sm = make_sample();
  const MisfitEvaluator evaluator(sm.data, sm.needed);
  MisfitWorkspace w = evaluator.make_workspace();
  std::mt19937 gen(17);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), ratio(0.0f, 1.0f);
  std::vector<StressParameters> tensors(4096);
  for (StressParameters& t : tensors) t = StressParameters{{angle(gen), angle(gen), angle(gen), ratio(gen)}};
  float best = 1000000.0f;
  for (const StressParameters& t : tensors) best = std::min(best, evaluator.evaluate(t, w).value);
  std::size_t k = 0;
  long left = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    left += evaluator.certainly_above(tensors[k], best, w) ? 0 : 1;
    k = (k + 1) % tensors.size();
  }
  state.counters["allocs_per_eval"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["left_to_evaluate"] = static_cast<double>(left) / static_cast<double>(state.iterations());
  state.SetLabel(tavrin::core::vector_width_name(tavrin::core::vector_width()));
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_ScreenRandomTensors);

// The pieces of an evaluation, each on the shear stresses of the benchmark tensor in
// plane order: their copy into the workspace alone, the copy and the sort, and the
// shear pass, copy and sort together. The sort costs the second less the first; the
// threshold walk is what a whole evaluation costs beyond the third less the first.
template <int kPieces>
void BM_Pieces(benchmark::State& state) {
  const Sample sm = make_sample();
  const MisfitEvaluator evaluator(sm.data, sm.needed);
  MisfitWorkspace w = evaluator.make_workspace();
  std::vector<float> plane_order(static_cast<std::size_t>(sm.data.size()) + TwinDataSet::kRowPadding);
  evaluator.shear_stresses(tensor(), plane_order.data());
  const StressParameters x = tensor();
  for (auto _ : state) {
    if constexpr (kPieces == 2) evaluator.shear_stresses(x, plane_order.data());
    PlaneOrder::load(w, plane_order.data());
    if constexpr (kPieces >= 1) PlaneOrder::sort_decreasing(w);
    benchmark::DoNotOptimize(w.sorted_shear().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_Pieces<0>)->Name("BM_CopyOnly");
BENCHMARK(BM_Pieces<1>)->Name("BM_CopyAndSort");
BENCHMARK(BM_Pieces<2>)->Name("BM_ShearCopyAndSort");

// The same sample with one plane in ten measured twice: equal shear stresses at every
// evaluation, which the sort must leave in the exchange sort's order.
void BM_EvaluateRepeatedPlanes(benchmark::State& state) {
  const Sample sm = make_sample(true);
  const MisfitEvaluator evaluator(sm.data, sm.needed);
  MisfitWorkspace w = evaluator.make_workspace();
  const StressParameters x = tensor();
  for (auto _ : state) {
    const tavrin::core::Misfit m = evaluator.evaluate(x, w);
    benchmark::DoNotOptimize(m);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * sm.data.size());
}
BENCHMARK(BM_EvaluateRepeatedPlanes);

}  // namespace

BENCHMARK_MAIN();
