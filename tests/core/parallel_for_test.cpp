// Items spread over threads: every index runs exactly once at any number of workers, the
// lowest failing index is the one rethrown, and a worker the system will not start is an
// error on the caller's thread after the started workers have stopped.
#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tavrin::core {
namespace {

struct Spread {
  int count;
  int jobs;
};

class EveryIndexOnce : public ::testing::TestWithParam<Spread> {};

TEST_P(EveryIndexOnce, AndWorkersWithinJobs) {
  const Spread s = GetParam();
  std::vector<std::atomic<int>> runs(static_cast<std::size_t>(std::max(s.count, 0)));
  std::atomic<int> highest_worker{-1};
  parallel_for(s.count, s.jobs, [&](int i, int worker) {
    runs[static_cast<std::size_t>(i)].fetch_add(1);
    int seen = highest_worker.load();
    while (worker > seen && !highest_worker.compare_exchange_weak(seen, worker)) {
    }
  });
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i;
  EXPECT_LT(highest_worker.load(), std::max(1, std::min(s.jobs, s.count)));
}

INSTANTIATE_TEST_SUITE_P(ParallelFor, EveryIndexOnce,
                         ::testing::Values(Spread{0, 4}, Spread{-3, 2}, Spread{1, 8}, Spread{7, 1}, Spread{7, 0},
                                           Spread{5, 5}, Spread{200, 3}, Spread{64, 16}));

// Several items fail at once on different workers: the caller sees the lowest index's
// exception, and the items after the failures still ran.
TEST(ParallelFor, RethrowsTheLowestFailingIndexAfterEveryItem) {
  for (int jobs : {1, 2, 4, 8}) {
    std::vector<std::atomic<int>> runs(40);
    try {
      parallel_for(40, jobs, [&](int i, int) {
        runs[static_cast<std::size_t>(i)].fetch_add(1);
        if (i == 31 || i == 17 || i == 23) throw std::runtime_error("item " + std::to_string(i));
      });
      ADD_FAILURE() << "nothing thrown with " << jobs << " jobs";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 17") << jobs << " jobs";
    }
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i << ", " << jobs << " jobs";
  }
}

// A starter that refuses the n-th thread (counting from 1) the way the system does.
ThreadStarter refusing(int refused, std::atomic<int>& started) {
  return [refused, &started](std::function<void()> work) {
    if (started.fetch_add(1) + 1 == refused) throw std::system_error(EAGAIN, std::generic_category());
    return std::thread(std::move(work));
  };
}

struct Refusal {
  int jobs;
  int refused;  // which thread creation fails
};

class RefusedThread : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedThread, IsAnErrorAndNoItemRunsTwice) {
  const Refusal r = GetParam();
  std::atomic<int> started{0};
  std::vector<std::atomic<int>> runs(500);
  try {
    parallel_for(500, r.jobs, [&](int i, int) { runs[static_cast<std::size_t>(i)].fetch_add(1); },
                 refusing(r.refused, started));
    ADD_FAILURE() << "a refused thread went unnoticed";
  } catch (const ThreadStartError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot start worker thread " + std::to_string(r.refused + 1) + " of " +
                                         std::to_string(r.jobs) + ": " +
                                         std::system_error(EAGAIN, std::generic_category()).code().message());
  }
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_LE(runs[i].load(), 1) << "index " << i;
}

// The first worker refused, the third (two already running), the last.
INSTANTIATE_TEST_SUITE_P(ParallelFor, RefusedThread,
                         ::testing::Values(Refusal{2, 1}, Refusal{4, 3}, Refusal{8, 7}));

// A failing item and a refused thread: the refusal is what the caller hears about, the
// reason the work is incomplete.
TEST(ParallelFor, RefusedThreadOutranksAFailingItem) {
  std::atomic<int> started{0};
  EXPECT_THROW(parallel_for(
                   100, 3,
                   [](int i, int) {
                     if (i == 0) throw std::runtime_error("item 0");
                   },
                   refusing(2, started)),
               ThreadStartError);
}

// With one worker no thread is started at all.
TEST(ParallelFor, OneWorkerStartsNoThread) {
  std::atomic<int> started{0};
  int sum = 0;
  parallel_for(10, 1, [&](int i, int) { sum += i; }, refusing(1, started));
  EXPECT_EQ(sum, 45);
  EXPECT_EQ(started.load(), 0);
}

}  // namespace
}  // namespace tavrin::core
