// How far a long run is: one line on the error stream with the trials of the initial
// search, then the steps of the optimizer, shown once a stage has run for about a
// second and erased when the stage ends. Nothing of it reaches the report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "core/progress_observer.h"

namespace tavrin::console {

class Progress : public core::ProgressObserver {
 public:
  // Seconds from any fixed origin; the steady clock of the machine unless a test
  // hands in its own.
  using Clock = std::function<double()>;
  static double steady_seconds();

  // The clock is read only every kCheckEvery units, so that a stage of cheap units
  // does not pay for it; the line appears after kDelay seconds of a stage and is
  // redrawn at most every kRedraw seconds.
  static constexpr int kCheckEvery = 256;
  static constexpr double kDelay = 1.0;
  static constexpr double kRedraw = 0.25;

  explicit Progress(std::ostream& err, Clock clock = steady_seconds);
  ~Progress() override;  // a line still shown is erased
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // A stage of total units: for instance "Search", 100000, "trials".
  void begin(const char* stage, std::int32_t total, const char* units);
  // done units of the stage are finished.
  void advance(std::int32_t done) {
    if (--countdown_ <= 0) check(done);
  }
  // The stage is over: its line, if shown, is erased.
  void end();

  // The core's stages: the search counts trials, the optimizer steps.
  void on_stage_begin(core::Stage stage, std::int32_t total) override {
    if (stage == core::Stage::Search) {
      begin("Search", total, "trials");
    } else {
      begin("Optimizer", total, "steps");
    }
  }
  void on_progress(std::int32_t done) override { advance(done); }
  void on_stage_end() override { end(); }

 private:
  void check(std::int32_t done);
  void draw(const std::string& line);
  void erase();

  std::ostream& err_;
  Clock clock_;
  const char* stage_ = "";
  const char* units_ = "";
  std::int32_t total_ = 0;
  int countdown_ = kCheckEvery;
  double started_ = 0.0;
  double drawn_at_ = 0.0;
  std::size_t shown_ = 0;  // length of the line on the screen; 0: none
};

}  // namespace tavrin::console
