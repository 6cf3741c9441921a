// One remark of a program on an input file, at a place: FILE:LINE:COLUMN: message, or
// FILE:LINE:COLUMN: warning: message. Lines and columns count from 1 (a column counts
// characters as the reader sees them). The checker's warnings and the tables' errors and
// warnings are all of this one type.
#pragma once

#include <string>

namespace tavrin::records {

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
  bool operator==(const Diagnostic&) const = default;
};

}  // namespace tavrin::records
