#include "analysis_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace py = pybind11;

namespace tavrin_python {

namespace {

// How often the waiting thread looks for a signal: well under the half second within
// which Ctrl-C must stop a run.
constexpr std::chrono::milliseconds kPollPeriod{50};

// The run's progress as one fraction. Without analyses the search is the first half and
// the optimizer the next 0.4; with analyses (bootstrap, scan, restarts, likelihood,
// tensors) the run's own inversion takes the first fifth and the analyses, one after the
// other, the rest. Later stages may start a search again; the fraction never goes back.
class SharedProgress final : public tavrin::Observer {
 public:
  explicit SharedProgress(bool analyses) : own_share_(analyses ? 0.2 : 1.0) {}
  bool on_progress(tavrin::Stage stage, double fraction) override {
    double overall = 1.0;
    if (stage == tavrin::Stage::Search) overall = own_share_ * 0.5 * fraction;
    else if (stage == tavrin::Stage::Optimizer) overall = own_share_ * (0.5 + 0.4 * fraction);
    else if (stage != tavrin::Stage::Analyses) overall = own_share_ + (1.0 - own_share_) * 0.99 * fraction;
    stage_.store(stage);
    double seen = fraction_.load();
    while (overall > seen && !fraction_.compare_exchange_weak(seen, overall)) {
    }
    return !stop_.load();
  }
  double fraction() const { return fraction_.load(); }
  // The stage heard last, by its name.
  const char* stage() const { return tavrin::stage_name(stage_.load()); }
  void stop() { stop_.store(true); }

 private:
  double own_share_;
  std::atomic<double> fraction_{0.0};
  std::atomic<tavrin::Stage> stage_{tavrin::Stage::Search};
  std::atomic<bool> stop_{false};
};

// A Python error taken out of the interpreter's indicator, to be raised again later.
struct PendingError {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  bool set() const { return type != nullptr; }
  void fetch() { PyErr_Fetch(&type, &value, &traceback); }
  [[noreturn]] void raise() {
    PyErr_Restore(type, value, traceback);
    throw py::error_already_set();
  }
};

}  // namespace

tavrin::Result run_analysis(const tavrin::Sample& sample, const tavrin::Settings& settings,
                            const py::object& progress) {
  try {
    settings.validate();
  } catch (const tavrin::Error& e) {
    throw py::value_error(e.message());
  }
  const bool report = !progress.is_none();
  SharedProgress observer(settings.asks_for_analyses());
  std::optional<tavrin::Result> result;
  std::exception_ptr failure;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  PendingError pending;
  double told = -1.0;

  {
    py::gil_scoped_release no_gil;
    std::thread worker([&] {
      try {
        result.emplace(tavrin::analyze(sample, settings, &observer));
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
      ended.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended.wait_for(lock, kPollPeriod, [&] { return done; })) {
      if (pending.set()) continue;  // stopping: wait for the worker only
      lock.unlock();
      {
        py::gil_scoped_acquire gil;
        if (PyErr_CheckSignals() != 0) {
          pending.fetch();
        } else if (report && observer.fraction() != told) {
          told = observer.fraction();
          try {
            progress(told, observer.stage());
          } catch (py::error_already_set& e) {
            e.restore();
            pending.fetch();
          }
        }
      }
      if (pending.set()) observer.stop();
      lock.lock();
    }
    lock.unlock();
    worker.join();
  }
  if (pending.set()) pending.raise();
  if (failure) std::rethrow_exception(failure);
  if (report && told != 1.0) progress(1.0, observer.stage());
  return std::move(*result);
}

}  // namespace tavrin_python
