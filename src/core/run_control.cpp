#include "core/run_control.h"

#include <algorithm>
#include <utility>

namespace tavrin::core {

namespace {

// The control installed on this thread, and how deep in parallel items this thread is:
// only depth 0 (the analysis itself, not a unit of another) announces units.
thread_local RunControl* installed = nullptr;
thread_local int item_depth = 0;

}  // namespace

RunControl::RunControl(Listener listener) : listener_(std::move(listener)) {}

RunControl* RunControl::current() { return installed; }
int RunControl::current_depth() { return item_depth; }

RunControl::Scope::Scope(RunControl* control, int depth) : previous_(installed), previous_depth_(item_depth) {
  if (control && control->listener_thread_ == std::thread::id{}) control->listener_thread_ = std::this_thread::get_id();
  installed = control;
  item_depth = depth;
}

RunControl::Scope::~Scope() {
  installed = previous_;
  item_depth = previous_depth_;
}

RunControl::Nested::Nested() { ++item_depth; }
RunControl::Nested::~Nested() { --item_depth; }

void RunControl::begin_units(Stage stage, int units) {
  if (item_depth > 0 || !listening_thread()) return;
  stage_.store(static_cast<int>(stage));
  units_.store(units > 0 ? units : 0);
  units_ended_.store(0);
  announced_ = true;
  last_units_told_ = -1;
  listen();
}

void RunControl::unit_ended() noexcept {
  if (item_depth == 1) units_ended_.fetch_add(1);  // not a unit of a nested analysis
}

void RunControl::listen() {
  check();
  if (!announced_ || !listening_thread() || !listener_) return;
  const int ended = units_ended_.load();
  // The clock is read every few ticks only: in a browser it is a call out of the engine.
  if (ended == last_units_told_ && ++ticks_since_told_ % kTicksPerClockReading != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (ended == last_units_told_ && now - last_told_ < kListenPeriod) return;
  ticks_since_told_ = 0;
  last_told_ = now;
  last_units_told_ = ended;
  tell();
}

void RunControl::own_progress(Stage stage, double fraction) {
  check();
  if (announced_ || item_depth > 0 || !listening_thread() || !listener_) return;
  if (!listener_(RunProgress{stage, fraction, 0, 0})) {
    stop_.store(true);
    throw Stopped();
  }
}

void RunControl::tell() {
  RunProgress p;
  p.stage = static_cast<Stage>(stage_.load());
  p.units = units_.load();
  p.units_ended = std::min(units_ended_.load(), p.units);
  p.fraction = p.units > 0 ? static_cast<double>(p.units_ended) / p.units : 0.0;
  if (!listener_(p)) {
    stop_.store(true);
    throw Stopped();
  }
}

}  // namespace tavrin::core
