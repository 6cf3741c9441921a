#include "core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace tavrin::core {

namespace {

// The started workers, each joined when the holder goes, however its block is left.
class JoinedThreads {
 public:
  explicit JoinedThreads(std::size_t capacity) { threads_.reserve(capacity); }
  JoinedThreads(const JoinedThreads&) = delete;
  JoinedThreads& operator=(const JoinedThreads&) = delete;
  ~JoinedThreads() {
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }
  void add(std::thread t) { threads_.push_back(std::move(t)); }

 private:
  std::vector<std::thread> threads_;
};

// The observer of this thread's outermost parallel_for, and how deep in parallel_for
// calls this thread is.
thread_local ItemsObserver* items_observer = nullptr;
thread_local int parallel_depth = 0;

class DepthStep {
 public:
  DepthStep() { ++parallel_depth; }
  ~DepthStep() { --parallel_depth; }
  DepthStep(const DepthStep&) = delete;
  DepthStep& operator=(const DepthStep&) = delete;
};

}  // namespace

ItemsObserverScope::ItemsObserverScope(ItemsObserver* observer) : previous_(items_observer) {
  items_observer = observer;
}

ItemsObserverScope::~ItemsObserverScope() { items_observer = previous_; }

int available_cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void parallel_for(int count, int jobs, const std::function<void(int index, int worker)>& body) {
  parallel_for(count, jobs, body, [](std::function<void()> work) { return std::thread(std::move(work)); });
}

void parallel_for(int count, int jobs, const std::function<void(int index, int worker)>& body,
                  const ThreadStarter& start) {
  if (count <= 0) return;
  ItemsObserver* const observer = parallel_depth == 0 ? items_observer : nullptr;
  const DepthStep nested;
  const int workers = std::max(1, std::min(jobs, count));
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::exception_ptr observer_failure;
  // Set when a worker could not be started: the others take no new item.
  std::atomic<bool> halted{false};
  std::mutex failure_lock;
  int failed_index = count;
  std::exception_ptr failure;

  const auto work = [&](int worker) {
    while (!halted.load(std::memory_order_relaxed)) {
      const int i = next.fetch_add(1);
      if (i >= count) break;
      try {
        body(i, worker);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (i < failed_index) {
          failed_index = i;
          failure = std::current_exception();
        }
      }
      const int ended = done.fetch_add(1) + 1;
      if (worker == 0 && observer != nullptr) {
        try {
          observer->on_items_done(ended, count);
        } catch (...) {
          observer_failure = std::current_exception();
          halted = true;
        }
      }
    }
  };

  std::string start_failure;
  std::exception_ptr start_exception;
  {
    // Declared inside the block so that every started thread is joined before the
    // results are looked at, whichever way the block is left.
    JoinedThreads threads(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
      try {
        threads.add(start([&work, w] { work(w); }));
      } catch (const std::system_error& e) {
        halted = true;
        start_failure = "Cannot start worker thread " + std::to_string(w + 1) + " of " + std::to_string(workers) +
                        ": " + e.code().message();
        break;
      } catch (...) {
        halted = true;
        start_exception = std::current_exception();
        break;
      }
    }
    if (!halted) work(0);
  }
  if (observer_failure) std::rethrow_exception(observer_failure);
  if (!start_failure.empty()) throw ThreadStartError(start_failure);
  if (start_exception) std::rethrow_exception(start_exception);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tavrin::core
