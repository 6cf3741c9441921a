// Work spread over a few threads: count independent items, numbered from 0, handed
// out in increasing order to jobs workers (the calling thread is worker 0). Each item
// learns its worker number so that it can use that worker's own scratch (a misfit
// workspace, say). What an item writes into its own slot of a result array is then
// the same at any number of threads; combining the slots in index order is the
// caller's part.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace tavrin::core {

// The number of cores the system offers, at least 1.
int available_cores();

// A worker thread the system would not start (too many threads, no memory for a stack).
// The items the started workers had taken are finished, none is started afterwards, and
// none is run twice.
class ThreadStartError : public std::runtime_error {
 public:
  explicit ThreadStartError(const std::string& message) : std::runtime_error(message) {}
};

// Starts a thread running `work`, or throws std::system_error (as std::thread's
// constructor does). Tests replace it to play a system that runs out of threads.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

// Runs body(index, worker) for every index in 0 .. count-1, with min(jobs, count)
// workers (at least 1). Returns when every item is done. When items throw, the
// remaining ones are still run and the exception of the lowest index is rethrown. Under a
// run control (run_control.h) that was asked to stop, no further item starts and Stopped
// is thrown.
// A worker that cannot be started throws ThreadStartError once the started ones have
// stopped.
void parallel_for(int count, int jobs, const std::function<void(int index, int worker)>& body);
void parallel_for(int count, int jobs, const std::function<void(int index, int worker)>& body,
                  const ThreadStarter& start);

}  // namespace tavrin::core
