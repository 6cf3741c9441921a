// The one error type of the record layer: a record operation that failed without an
// error branch, or a record that the program itself refuses (a DATA line out of order,
// a list past its capacity). It carries the unit, the file, the line and the message;
// main turns it into the diagnostic on the error stream and the exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace tavrin::records {

class RecordError : public std::runtime_error {
 public:
  // message: one sentence, capital first, no final period (for instance
  // "Illegal character in numeric input"); detail: what was found, may be empty
  // (for instance "columns 3-5, found 'x12'").
  RecordError(std::string message, int unit, std::string file, int line, std::string detail = {});

  const std::string& message() const { return message_; }
  int unit() const { return unit_; }
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& detail() const { return detail_; }
  // The whole diagnostic line as the error stream shows it (also what()).
  const std::string& diagnostic() const { return diagnostic_; }

 private:
  std::string message_;
  int unit_;
  std::string file_;
  int line_;
  std::string detail_;
  std::string diagnostic_;
};

// A normal stop of the run (the stop statement): main closes every unit and exits
// with this status. Thrown, never returned, so that no caller can forget it.
struct StopRun {
  int status = 0;
};

}  // namespace tavrin::records
