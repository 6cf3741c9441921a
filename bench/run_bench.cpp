// A whole run of a large sample, from reading its files to the last diagram: 450
// planes of 150 grains in two rotation groups, 100000 search trials and 3000 optimizer
// steps (bench/large-run, made by tavrin-synth). Also reports the processor time of one
// run (the machine is shared: this, not the wall time, is the figure to compare; the
// target is at most 5.0 s / 45, about 0.11 s, one run making some 103000 evaluations)
// and the peak resident memory of the process, which a run should keep under 10 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "records/record_io.h"

namespace {

namespace fs = std::filesystem;

void BM_LargeRun(benchmark::State& state) {
  const fs::path input = fs::path(TAVRIN_SOURCE_DIR) / "bench" / "large-run";
  const fs::path report = fs::temp_directory_path() / ("tavrin-bench-" + std::to_string(::getpid()) + ".txt");
  rusage start{};
  getrusage(RUSAGE_SELF, &start);
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    tavrin::records::Units units(in, out, err);
    units.open(tavrin::classic::kParametersUnit, (input / "PARAMETERS").string(), "old");
    units.open(tavrin::classic::kDataUnit, (input / "DATA").string(), "old");
    units.open(tavrin::classic::kOutputUnit, report.string(), "unknown");
    const tavrin::classic::ClassicRun run = tavrin::classic::run_classic(units);
    benchmark::DoNotOptimize(run.optimized.misfit);
    units.close_all();
  }
  fs::remove(report);
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  const double cpu = seconds(use.ru_utime) + seconds(use.ru_stime) - seconds(start.ru_utime) - seconds(start.ru_stime);
  state.counters["cpu_s_per_run"] = cpu / static_cast<double>(state.iterations());
  state.counters["peak_rss_kB"] = static_cast<double>(use.ru_maxrss);
}
BENCHMARK(BM_LargeRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
