// Reading a DATA file into twin rows, as the program reads it: ten title lines, then
// rotation groups of c-axis and twin-plane records in fixed columns, up to the end
// record. A twin plane belongs to the grain its identifier (columns 23-25) names and
// takes the c axis of the last c-axis record; directions stay in the frame of their
// group, whose rotation the rows carry.
//
// A DATA file is read in sequence, so the first record that cannot be read stops the
// reading. Rows the table cannot hold (a grain whose planes take two different c axes,
// more than three planes in a grain) are refused, one diagnostic each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tables/diagnostics.h"
#include "tables/twin_rows.h"

namespace tavrin::tables {

struct DataRead {
  std::vector<std::string> titles;  // the ten title lines
  std::vector<TwinRow> rows;        // one per twin-plane record, in file order
  std::vector<RowPlaces> places;
  std::vector<Diagnostic> warnings;
};

// Throws InputError. Tabs are read as blanks up to the next tab stop (every 8 columns,
// or TABSIZE), as the program reads them, and carriage returns are dropped.
DataRead parse_data(std::string_view file, std::string_view text);
// Throws FileError when the file cannot be read.
DataRead read_data(const std::string& path);

}  // namespace tavrin::tables
