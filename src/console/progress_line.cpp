/*
 * Draws one rewritable progress line on the error stream for the current stage of the core.
 * advance only counts down, and every 256th call reads the clock through check. check draws
 * nothing until kDelay seconds into the stage and then redraws at most every kRedraw seconds.
 * erase blanks the line when a stage begins or ends and when the object is destroyed.
 */
#include "console/progress_line.h"

#include <chrono>
#include <ostream>
#include <utility>

namespace tavrin::console {

double Progress::steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Progress::Progress(std::ostream& err, Clock clock) : err_(err), clock_(std::move(clock)) {}

Progress::~Progress() { erase(); }

void Progress::begin(const char* stage, std::int32_t total, const char* units) {
  // A line left over from an earlier stage is blanked before the new stage starts timing.
  erase();
  stage_ = stage;
  units_ = units;
  total_ = total;
  countdown_ = kCheckEvery;
  started_ = clock_();
}

void Progress::end() { erase(); }

void Progress::check(std::int32_t done) {
  countdown_ = kCheckEvery;
  const double now = clock_();
  if (now - started_ < kDelay) return;
  // The throttle only applies once something is shown, so the first draw comes as soon as the
  // delay has passed.
  if (shown_ > 0 && now - drawn_at_ < kRedraw) return;
  drawn_at_ = now;
  draw(std::string(stage_) + ": " + std::to_string(done) + " of " + std::to_string(total_) + " " + units_);
}

// The line is rewritten from its start; blanks cover what is left of a longer one.
void Progress::draw(const std::string& line) {
  std::string text = "\r" + line;
  if (line.size() < shown_) text += std::string(shown_ - line.size(), ' ');
  err_ << text << std::flush;
  // shown_ keeps the widest line drawn, so erase covers every character that is still on screen.
  shown_ = line.size() > shown_ ? line.size() : shown_;
}

void Progress::erase() {
  if (shown_ == 0) return;
  err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
  shown_ = 0;
}

}  // namespace tavrin::console
