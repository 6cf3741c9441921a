// How a long search or optimization tells its caller how far it is. The core calls
// the observer and never reads a clock or writes a stream; a console line, a log or
// nothing at all is the caller's choice. An observer belongs to one run: parallel work
// gives each worker its own, or one that is safe to call from several threads.
#pragma once

#include <cstdint>

#include "core/stage.h"

namespace tavrin::core {

class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  // A stage of total units (trials of the search, steps of the optimizer) begins.
  virtual void on_stage_begin(Stage stage, std::int32_t total) = 0;
  // done units of the stage are finished: called after every unit.
  virtual void on_progress(std::int32_t done) = 0;
  virtual void on_stage_end() = 0;
};

}  // namespace tavrin::core
