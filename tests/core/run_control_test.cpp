// A run followed and stopped from the caller's thread while its units run on others: the
// listener hears the units of the outermost analysis only, on the caller's thread, also
// while that thread waits; a stop ends every worker's unit at its next tick.
#include "core/run_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/parallel_for.h"

namespace tavrin::core {
namespace {

using namespace std::chrono_literals;

// A unit that runs until a stop reaches it, or fails the test after ten seconds.
bool ticks_until_stopped() {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    tick_current_control();
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The caller's own items end at once; the worker's run until stopped. Only the caller's
// wait can hear the listener's stop, so this fails if waiting stops listening.
TEST(RunControl, AStopAskedWhileTheCallerWaitsEndsEveryWorker) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> heard_elsewhere{0};
  int calls = 0;
  RunControl control([&](const RunProgress& p) {
    if (std::this_thread::get_id() != caller) ++heard_elsewhere;
    EXPECT_EQ(p.stage, Stage::Bootstrap);
    return ++calls < 3;
  });
  const RunControl::Scope scope(&control);
  std::atomic<bool> reached_deadline{false};
  begin_units(Stage::Bootstrap, 50);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_THROW(parallel_for(50, 2,
                            [&](int, int worker) {
                              const UnitOfWork unit;
                              if (worker == 0) {
                                std::this_thread::sleep_for(1ms);
                              } else if (!ticks_until_stopped()) {
                                reached_deadline = true;
                              }
                            }),
               Stopped);
  EXPECT_FALSE(reached_deadline.load());
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(heard_elsewhere.load(), 0);
  EXPECT_TRUE(control.stop_requested());
}

// Restarts whose every unit runs a bootstrap of its own: the listener hears the restarts
// and their count only, never more units than there are, never going back.
TEST(RunControl, UnitsOfNestedAnalysesAreNotCounted) {
  for (int jobs : {1, 2}) {
    std::vector<RunProgress> heard;
    RunControl control([&](const RunProgress& p) {
      heard.push_back(p);
      return true;
    });
    const RunControl::Scope scope(&control);
    begin_units(Stage::Restarts, 3);
    parallel_for(3, jobs, [&](int, int) {
      const UnitOfWork unit;
      begin_units(Stage::Bootstrap, 5);
      parallel_for(5, jobs, [](int, int) {
        const UnitOfWork replicate;
        std::this_thread::sleep_for(2ms);
        tick_current_control();
      });
    });
    std::this_thread::sleep_for(RunControl::kListenPeriod);
    control.listen();
    ASSERT_FALSE(heard.empty());
    int last = 0;
    for (const RunProgress& p : heard) {
      EXPECT_EQ(p.stage, Stage::Restarts) << jobs << " jobs";
      EXPECT_EQ(p.units, 3);
      EXPECT_GE(p.units_ended, last);
      EXPECT_LE(p.units_ended, 3);
      last = p.units_ended;
    }
    EXPECT_EQ(heard.back().units_ended, 3) << jobs << " jobs";
    EXPECT_DOUBLE_EQ(heard.back().fraction, 1.0);
  }
}

// Nothing installed: a tick is nothing, and a run of items is unchanged.
TEST(RunControl, WithoutAControlNothingIsHeardOrChecked) {
  ASSERT_EQ(RunControl::current(), nullptr);
  std::atomic<int> sum{0};
  parallel_for(10, 2, [&](int i, int) {
    const UnitOfWork unit;
    tick_current_control();
    sum += i;
  });
  EXPECT_EQ(sum.load(), 45);
}

}  // namespace
}  // namespace tavrin::core
