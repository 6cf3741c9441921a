// A spreadsheet's text export cut into rows and fields: a header row of column names,
// then data rows, fields separated by commas, semicolons or tabs (named, or detected
// from the header row). A UTF-8 byte-order mark is skipped; lines may end in LF, CRLF
// or CR. Blank lines, lines of empty fields and lines whose first character other than
// a blank is '#' are left out; the first comment "# title: TEXT" names the sample.
// A field may be quoted ("a, b"; "" inside stands for ").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/diagnostics.h"

namespace tavrin::tables {

enum class Separator { Comma, Semicolon, Tab };

// "comma", "semicolon" or "tab".
std::optional<Separator> separator_named(std::string_view name);
std::string_view separator_name(Separator s);
char separator_char(Separator s);

// One field: its text without the blanks around it and without its quotes, and the
// column of its first character in the line (characters, from 1).
struct Field {
  std::string text;
  int column = 0;
};

struct Row {
  int line = 0;
  std::vector<Field> fields;
  int end_column = 1;  // the column just past the last character of the line
};

struct DelimitedText {
  Separator separator = Separator::Comma;
  Row header;
  std::vector<Row> rows;
  // Rows that could not be cut (a quote left open): one diagnostic each; the rows are
  // not in rows.
  std::vector<Diagnostic> errors;
  std::string title;   // the text of the first "# title:" comment; empty when none
  int title_line = 0;  // its line; 0 when none
};

// A row with fewer fields than the header row, or with more that are not empty (a
// spreadsheet may end its rows with empty fields): one diagnostic; nothing when it fits.
std::optional<Diagnostic> width_problem(std::string_view file, const Row& row, std::size_t width);

// Cuts text (the whole content of file) into its header and rows. A text without a
// header row, or whose header row shows no separator, or past a bound of input_bounds.h
// (its rows holding planes_per_row planes each), throws InputError.
DelimitedText split_delimited(std::string_view file, std::string_view text, std::optional<Separator> separator,
                              std::size_t planes_per_row = 1);

}  // namespace tavrin::tables
