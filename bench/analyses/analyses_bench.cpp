// Timings of the analyses on the large sample of bench/large-run (450 planes of 150
// grains): the whole inversion of its PARAMETERS (100000 trials, 3000 optimizer steps)
// at 1 and 2 threads, a bootstrap of 100 replicates at 10000 trials at 1 and 2
// threads, and 100 separate inversions of the same size one after the other.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analyses/bootstrap.h"
#include "analyses/seeding.h"
#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "core/inversion.h"
#include "records/record_io.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrin;

// The large sample read by the classic reader, with its run settings.
struct LargeSample {
  core::TwinDataSet data;
  core::InversionSettings settings;
};

const LargeSample& large_sample() {
  static const LargeSample sample = [] {
    const fs::path input = fs::path(TAVRIN_SOURCE_DIR) / "bench" / "large-run";
    const fs::path tmp = fs::temp_directory_path() / ("tavrin-analyses-bench-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    // The same PARAMETERS with one trial and one step: only the reading is wanted.
    std::ifstream in(input / "PARAMETERS");
    std::string first, rest, line;
    std::getline(in, first);
    while (std::getline(in, line)) rest += line + "\n";
    int mode, ntrial, ipct, iseed, maxit;
    std::istringstream(first) >> mode >> ntrial >> ipct >> iseed >> maxit;
    std::ofstream(tmp / "PARAMETERS") << mode << " 1 " << ipct << " " << iseed << " 1 0 0\n" << rest;

    std::istringstream con_in;
    std::ostringstream con_out, con_err;
    records::Units units(con_in, con_out, con_err);
    units.open(classic::kParametersUnit, (tmp / "PARAMETERS").string(), "old");
    units.open(classic::kDataUnit, (input / "DATA").string(), "old");
    units.open(classic::kOutputUnit, (tmp / "OUTPUT").string(), "unknown");
    classic::ClassicRun run = classic::run_classic(units);
    units.close_all();
    fs::remove_all(tmp);

    LargeSample s;
    s.data = std::move(run.data);
    s.settings.mode = mode;
    s.settings.trials = ntrial;
    s.settings.ipct = ipct;
    s.settings.seed = iseed;
    s.settings.max_steps = maxit;
    return s;
  }();
  return sample;
}

void BM_LargeRun(benchmark::State& state) {
  const LargeSample& s = large_sample();
  core::InversionSettings settings = s.settings;
  settings.jobs = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(core::invert(s.data, settings));
}
BENCHMARK(BM_LargeRun)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_Bootstrap100(benchmark::State& state) {
  const LargeSample& s = large_sample();
  core::InversionSettings settings = s.settings;
  settings.trials = 10000;
  analyses::BootstrapSettings b;
  b.replicates = 100;
  b.jobs = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(analyses::bootstrap(s.data, settings, core::StressParameters{}, b));
}
BENCHMARK(BM_Bootstrap100)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_HundredInversions(benchmark::State& state) {
  const LargeSample& s = large_sample();
  core::InversionSettings settings = s.settings;
  settings.trials = 10000;
  for (auto _ : state) {
    for (int r = 0; r < 100; ++r) {
      settings.seed = analyses::derived_seed(1, r);
      benchmark::DoNotOptimize(core::invert(s.data, settings));
    }
  }
}
BENCHMARK(BM_HundredInversions)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
