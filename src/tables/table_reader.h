// Reading a twin-plane table (docs/data-format.md, "Tables"): a header row, then one
// row per twin plane. Every row that breaks a rule gets one diagnostic; when any row
// is rejected the whole table is, with all of them.
//
// A plane is given by its pole, or by its attitude (plane_attitude.h): dip direction or
// strike, and dip. A row that gives both has them agree within 1 degree; the pole is
// then the one kept. Twin states are words (field_values.h), or "x" for twinned and an
// empty field for untwinned in a column that holds nothing else.
//
// Directions as the table gives them: trend 0 to 360 degrees clockwise from north,
// plunge -90 to 90 degrees positive downward, decimal degrees, in the frame of the
// row's rotation group. twin_planes (twin_planes.h) turns the rows into identifiers,
// poles and glide directions in the common frame, for an inversion.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/delimited_text.h"
#include "tables/diagnostics.h"
#include "tables/header_columns.h"
#include "tables/twin_rows.h"

namespace tavrin::tables {

struct TableOptions {
  std::optional<Separator> separator;  // none: detected from the header row
  ColumnMap columns;                   // the user's names for columns (--columns)
};

struct TableRead {
  std::vector<TwinRow> rows;       // in the order of the file, each with its line
  std::vector<RowPlaces> places;   // the columns of each row's parts
  std::vector<Diagnostic> warnings;
  Separator separator = Separator::Comma;
  std::string title;   // the "# title:" comment's text; empty when none
  int title_line = 0;
  int header_line = 1;  // the line of the header row
};

// Reads the table held in text; file names it in diagnostics. Throws InputError with
// one diagnostic per rejected row.
TableRead parse_table(std::string_view file, std::string_view text, const TableOptions& options = {});

// The same from a file. Throws FileError when it cannot be read.
TableRead read_table(const std::string& path, const TableOptions& options = {});

// The sample's name, for titles: the given text (--title), else the input's own (its
// "# title:" comment), else the file's name without its folder and extension.
std::string sample_title(const std::optional<std::string>& given, std::string_view own, const std::string& path);

}  // namespace tavrin::tables
