// The columns a reader looks for in a header row.
//
// A header's text and a column's name are compared in their folded form: ASCII letters
// in lower case, a unit in brackets dropped ("(°)", "[deg]"), and blanks, hyphens, dots
// and underscores alike, runs of them as one ("C-axis Trend [deg]" is "c_axis_trend").
// Each column has its name and a short, exact list of other names; nothing else is
// guessed. A column map given by the user ("--columns c_trend=Caz") names the header of
// a column outright and wins over the names.
//
// Each column is found once: two headers that could both be one column are an error
// naming both. A header no column takes is left out with a warning, so that a misspelt
// optional column does not go unnoticed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/delimited_text.h"
#include "tables/diagnostics.h"

namespace tavrin::tables {

struct ColumnSpec {
  std::string_view name;                 // folded, as the documentation gives it ("c_trend")
  std::vector<std::string_view> others;  // other accepted names, folded ("c_axis_trend", "φ1")
  bool required = true;
};

// The user's names for columns, in the order given: (column name, header text).
using ColumnMap = std::vector<std::pair<std::string, std::string>>;

struct HeaderColumns {
  std::vector<int> index;            // per column: the field number in a row, -1 when absent
  std::vector<std::string> headers;  // per column: the header's text, or the column's name when absent
  std::vector<Diagnostic> warnings;
};

// "C trend (°)" -> "c_trend"; see the top of this file.
std::string folded_name(std::string_view text);

// Finds every column of specs in the header row. Throws InputError (one diagnostic, on
// the header row) when a column is found twice, when a header the map names is not in
// the row, or when a required column is missing.
HeaderColumns find_columns(std::string_view file, const Row& header, std::span<const ColumnSpec> specs,
                           const ColumnMap& map = {});

// The error for columns a reader needs and did not find (names as the documentation
// gives them): it lists the headers found and suggests, for each missing column, the
// nearest header that no column took.
InputError missing_columns(std::string_view file, const Row& header, std::span<const ColumnSpec> specs,
                           const HeaderColumns& found, const std::vector<std::string_view>& missing);

// Reads "name=Header,name=Header" (the value of --columns): names folded, each once, each
// one of names; headers as written, blanks around them dropped. Throws
// std::invalid_argument with a one-sentence message on anything else.
ColumnMap parse_column_map(std::string_view text, std::span<const std::string_view> names);

}  // namespace tavrin::tables
