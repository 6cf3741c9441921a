#include "core/parallel_for.h"

#include "core/run_control.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

}  // namespace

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
  const int workers = std::max(1, std::min(jobs, count));
  std::atomic<int> next{0};
  // Set when a worker could not be started: the others take no new item.
  std::atomic<bool> halted{false};
  std::mutex failure_lock;
  int failed_index = count;
  std::exception_ptr failure;
  // The caller's run control goes to every worker, one item deeper than the caller.
  RunControl* const control = RunControl::current();
  const int depth = RunControl::current_depth();

  // A stopped run starts no further item.
  const auto work = [&](int worker) {
    while (!halted.load(std::memory_order_relaxed) && !(control && control->stop_requested())) {
      const int i = next.fetch_add(1);
      if (i >= count) break;
      try {
        const RunControl::Nested item;
        body(i, worker);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (i < failed_index) {
          failed_index = i;
          failure = std::current_exception();
        }
      }
    }
  };

  // Workers still running, so that a caller with a run control keeps hearing its
  // listener while it waits for them.
  std::mutex running_lock;
  std::condition_variable finished;
  int running = 0;

  std::string start_failure;
  std::exception_ptr start_exception;
  {
    // Declared inside the block so that every started thread is joined before the
    // results are looked at, whichever way the block is left.
    JoinedThreads threads(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
      try {
        threads.add(start([&, w] {
          {
            const RunControl::Scope scope(control, depth);
            work(w);
          }
          const std::lock_guard<std::mutex> hold(running_lock);
          --running;
          finished.notify_all();
        }));
        // Counted once started; a worker that ends first leaves -1 for a moment.
        const std::lock_guard<std::mutex> hold(running_lock);
        ++running;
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
    if (control) {
      std::unique_lock<std::mutex> hold(running_lock);
      while (!finished.wait_for(hold, RunControl::kListenPeriod, [&] { return running == 0; })) {
        hold.unlock();
        control->listen();  // throws Stopped when the listener says so; the workers then stop too
        hold.lock();
      }
    }
  }
  if (!start_failure.empty()) throw ThreadStartError(start_failure);
  if (start_exception) std::rethrow_exception(start_exception);
  if (failure) std::rethrow_exception(failure);
  // A stopped run left items out: the work is not done. Else the listener hears the
  // last units ended.
  if (control) control->listen();
}

}  // namespace tavrin::core
