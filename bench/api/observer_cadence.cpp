// How often the library's observer hears of the large run (bench/large-run: 450 planes,
// 100000 trials, 3000 steps), and how long a run takes to stop once the observer refuses:
// the longest gap between two reports, and the time from a refusal halfway through the
// search to the Stopped exception, at 1 and 2 threads; then the same with a bootstrap of
// 40 replicates after the run, refused halfway through the replicates.
//   observer_cadence [JOBS...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tavrin/tavrin.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class Cadence final : public tavrin::Observer {
 public:
  Cadence(tavrin::Stage stop_stage, double stop_at) : stop_stage_(stop_stage), stop_at_(stop_at) {}
  bool on_progress(tavrin::Stage, double) override { return true; }
  bool on_report(const tavrin::Progress& p) override {
    const Clock::time_point now = Clock::now();
    if (calls_++ > 0) longest_ = std::max(longest_, seconds(now - last_));
    last_ = now;
    if (p.stage == stop_stage_ && p.fraction >= stop_at_) {
      refused_ = now;
      return false;
    }
    return true;
  }
  long calls_ = 0;
  double longest_ = 0.0;
  Clock::time_point last_{}, refused_{};

 private:
  tavrin::Stage stop_stage_;
  double stop_at_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = std::string(TAVRIN_SOURCE_DIR) + "/bench/large-run/";
  const tavrin::Sample sample = tavrin::Sample::from_classic(dir + "PARAMETERS", dir + "DATA");
  std::printf("run        jobs  reports  longest gap (s)  whole run (s)  stop after refusal (s)\n");
  for (const int replicates : {0, 40}) {
    for (int a = 1; a < std::max(argc, 2); ++a) {
      tavrin::Settings settings = *sample.settings();
      settings.jobs = argc > 1 ? std::atoi(argv[a]) : 1;
      settings.bootstrap = replicates;
      const tavrin::Stage stop_stage = replicates > 0 ? tavrin::Stage::Bootstrap : tavrin::Stage::Search;
      Cadence whole(stop_stage, 2.0);
      const Clock::time_point start = Clock::now();
      tavrin::analyze(sample, settings, &whole);
      const double run = seconds(Clock::now() - start);
      Cadence halfway(stop_stage, 0.5);
      double stop = -1.0;
      try {
        tavrin::analyze(sample, settings, &halfway);
      } catch (const tavrin::Stopped&) {
        stop = seconds(Clock::now() - halfway.refused_);
      }
      std::printf("%-9s  %4d  %7ld  %15.4f  %13.2f  %22.6f\n", replicates > 0 ? "bootstrap" : "run", settings.jobs,
                  whole.calls_, whole.longest_, run, stop);
    }
  }
  return 0;
}
