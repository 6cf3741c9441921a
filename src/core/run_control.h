// How the caller of a long analysis follows it and stops it while its work is spread over
// threads: a bootstrap of a thousand replicates, an ipct scan, restarts, a likelihood fit.
//
// The caller makes one RunControl with a listener and installs it on its own thread (a
// Scope). Everything under it reaches the control without a parameter: parallel_for
// installs the caller's control in the workers it starts; an inversion ticks it after
// every search trial and optimizer step, a likelihood fit after every step; an analysis
// says how many units it has (its replicates, rows, restarts, starts) and when each ends.
//
// The listener is called on the installing thread only: for the run's own search and
// optimizer after each trial and step (every block of trials of a search spread over
// threads); for an analysis at most every kListenPeriod and whenever a unit has ended, also
// while that thread waits for the other workers and once more when they have all ended.
// It is the one channel of progress and stop a caller has. When it
// answers false, every thread throws Stopped at its next tick; no unit starts after
// that. Without a control nothing is heard and nothing is checked, so the classic run
// pays for none of this.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/stage.h"

namespace tavrin::core {

struct RunProgress {
  Stage stage = Stage::Bootstrap;  // the analysis running over the run's own inversion
  double fraction = 0.0;  // 0..1 of that analysis: its units ended
  int units_ended = 0;
  int units = 0;          // replicates, rows, restarts, starts or separations
};

// Thrown through the computation when the listener asked for a stop. It is not a
// std::exception, so that a handler of failed units (a replicate that gives no tensor)
// does not take it for one of them.
struct Stopped {};

class RunControl {
 public:
  using Listener = std::function<bool(const RunProgress&)>;
  static constexpr std::chrono::milliseconds kListenPeriod{20};

  explicit RunControl(Listener listener);
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // The control installed on this thread, or nullptr, and how deep in parallel items
  // this thread is (0: not in an item).
  static RunControl* current();
  static int current_depth();

  // Installs a control on this thread for the scope's life (nullptr installs none), at
  // the item depth of the thread that started this one. The first scope of a control
  // makes its thread the one that hears the listener.
  class Scope {
   public:
    explicit Scope(RunControl* control, int depth = 0);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RunControl* previous_;
    int previous_depth_;
  };

  // Marks the work of one parallel item for the scope's life: an analysis that begins
  // inside another's unit (a bootstrap inside a scan row) is part of that unit and is
  // not announced, and only the units of an analysis at depth 0 are counted.
  class Nested {
   public:
    Nested();
    ~Nested();
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
  };

  // An analysis of units begins (heard at depth 0 on the listening thread only), or one
  // of its units ended (counted at depth 1 only, from any thread; told at the next tick).
  void begin_units(Stage stage, int units);
  void unit_ended() noexcept;
  // Throws Stopped when a stop was asked (any thread).
  void check() const {
    if (stop_.load(std::memory_order_relaxed)) throw Stopped();
  }
  // Tells the listener where the run is, if this is the listening thread and an analysis
  // has begun; asks for the stop when it answers false, then throws Stopped.
  void listen();
  // The run's own search or optimizer (before any analysis, on the listening thread, not
  // inside a unit) has done fraction of its stage: told to the listener at once, as a
  // stage without units; asks for the stop when it answers false, then throws Stopped.
  // Elsewhere nothing is told.
  void own_progress(Stage stage, double fraction);
  bool stop_requested() const { return stop_.load(std::memory_order_relaxed); }

 private:
  bool listening_thread() const { return std::this_thread::get_id() == listener_thread_; }
  void tell();

  Listener listener_;
  std::thread::id listener_thread_{};
  std::atomic<bool> stop_{false};
  std::atomic<int> units_ended_{0};
  std::atomic<int> units_{0};
  std::atomic<int> stage_{static_cast<int>(Stage::Bootstrap)};
  // Written by the listening thread only.
  std::chrono::steady_clock::time_point last_told_{};
  bool announced_ = false;
  int last_units_told_ = -1;
  // Ticks are search trials or optimizer steps, some microseconds each.
  static constexpr int kTicksPerClockReading = 16;
  int ticks_since_told_ = 0;
};

// Ticks the control installed on this thread, if any: the place an inversion or a fit
// checks for a stop after each of its steps.
inline void tick_current_control() {
  if (RunControl* control = RunControl::current()) control->listen();
}

// Announces an analysis of units to the control installed on this thread, if any.
inline void begin_units(Stage stage, int units) {
  if (RunControl* control = RunControl::current()) control->begin_units(stage, units);
}

// One unit of an analysis (a replicate, a row, a restart) for its scope's life: counted as
// ended however it ends. Declared first in the unit's body.
class UnitOfWork {
 public:
  UnitOfWork() = default;
  ~UnitOfWork() {
    if (RunControl* control = RunControl::current()) control->unit_ended();
  }
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;
};

}  // namespace tavrin::core
