// The one error of the library: what went wrong and where. Every input the library reads
// or checks (a file, a setting, an array in memory) that it cannot use raises it.
#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

class Error : public std::runtime_error {
 public:
  // file: the file read ("" for settings and arrays in memory); line and column count
  // from 1 (0 when they do not apply); message: one sentence, capital first, no final
  // period, the offending text in single quotes.
  Error(std::string file, int line, int column, std::string message);

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& message() const { return message_; }
  // what() is "FILE:LINE:COLUMN: MESSAGE", with the parts that do not apply left out.

 private:
  std::string file_;
  int line_;
  int column_;
  std::string message_;
};

// analyze stopped because its observer asked it to.
class Stopped : public Error {
 public:
  Stopped();
};

}  // namespace tavrin
