// What the table tools say about their input: one diagnostic per rejected row or
// record, as FILE:LINE:COLUMN: message, and the error that carries all of them when an
// input is rejected. Lines and columns count from 1; a column counts characters.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin::tables {

struct Diagnostic {
  std::string file;
  int line = 0;
  int column = 0;
  // One sentence, capital first, no final period: what was expected, what was found,
  // the offending text in single quotes.
  std::string message;
  bool warning = false;

  // "FILE:LINE:COLUMN: message", or "FILE:LINE:COLUMN: warning: message".
  std::string text() const;
};

// An input rejected as a whole: every diagnostic found, in the order of the lines.
// what() is their texts, one a line.
class InputError : public std::runtime_error {
 public:
  explicit InputError(std::vector<Diagnostic> errors);
  const std::vector<Diagnostic>& errors() const { return errors_; }

 private:
  std::vector<Diagnostic> errors_;
};

// The text in single quotes, as messages show what they found.
std::string in_quotes(std::string_view text);

// A value to 0.0001 without trailing zeros ("120", "26.5", "-0.1234"), as messages and
// the tables written show numbers. No "-0".
std::string number_text(double v);

}  // namespace tavrin::tables
