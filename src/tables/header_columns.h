// The columns a reader looks for in a header row: names compared without regard to
// case (ASCII letters) or to the blanks around them, each column once. A column the
// reader does not know is left out with a warning, so that a misspelt optional column
// does not go unnoticed.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tables/delimited_text.h"
#include "tables/diagnostics.h"

namespace tavrin::tables {

struct ColumnSpec {
  std::string_view name;                 // lower case, as the documentation gives it
  std::vector<std::string_view> others;  // other accepted names ("φ1" for "phi1")
  bool required = true;
};

struct HeaderColumns {
  std::vector<int> index;  // per column kind: the field number in a row, -1 when absent
  std::vector<Diagnostic> warnings;
};

// Throws InputError (one diagnostic for the header row) when a required column is
// missing or a column is named twice.
HeaderColumns find_columns(std::string_view file, const Row& header, std::span<const ColumnSpec> specs);

}  // namespace tavrin::tables
