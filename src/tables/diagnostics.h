// What the table tools say about their input: one diagnostic per rejected row or
// record, as FILE:LINE:COLUMN: message, and the error that carries all of them when an
// input is rejected. Lines and columns count from 1; a column counts characters.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/diagnostic.h"
#include "records/quoted_text.h"

namespace tavrin::tables {

using records::Diagnostic;

// Errors listed for one file before the rest are only counted.
inline constexpr std::size_t kListedPerFile = 20;

// An input rejected as a whole: every diagnostic found, in the order of the lines.
// what() is their texts, one a line, the first kListedPerFile of each file followed by
// "FILE: and N more".
class InputError : public std::runtime_error {
 public:
  explicit InputError(std::vector<Diagnostic> errors);
  const std::vector<Diagnostic>& errors() const { return errors_; }

 private:
  std::vector<Diagnostic> errors_;
};

// The text in single quotes, as messages show what they found: escaped and cut as every
// message shows what an input holds (records/quoted_text.h).
inline std::string in_quotes(std::string_view text) { return records::quote(text); }

// A value to 0.0001 without trailing zeros ("120", "26.5", "-0.1234"), as messages and
// the tables written show numbers. No "-0".
std::string number_text(double v);

}  // namespace tavrin::tables
