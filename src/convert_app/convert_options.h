// The command line of tavrin-convert: which conversion, its files and its options, and
// the help text.
#pragma once

#include <optional>
#include <string>

#include "cli/command_words.h"
#include "maps/map_options.h"
#include "tables/calcite_crystal.h"
#include "tables/delimited_text.h"
#include "tables/directions.h"
#include "tables/header_columns.h"
#include "tables/table_writer.h"

namespace tavrin::convert_app {

// A misuse of the command line: the three programs' one type.
using cli::UsageError;

enum class Conversion { ToData, ToTable, Ebsd, EbsdMap };

struct ConvertOptions {
  bool help = false;
  Conversion conversion = Conversion::ToData;
  std::string input;
  std::string output;  // a folder for to-data, a table file otherwise
  std::optional<tables::Separator> separator;
  tables::ColumnMap columns;                 // to-data and ebsd: the user's names for columns
  std::optional<std::string> title;  // the sample's name, over the input's own
  tables::PlaneForm planes = tables::PlaneForm::Pole;  // to-table and ebsd
  // ebsd only.
  std::optional<tables::CrystalFrame> crystal_frame;
  tables::TrendPlunge map_x{90.0, 0.0};
  tables::TrendPlunge map_y{0.0, 0.0};
  std::string map_x_text = "90/0", map_y_text = "0/0";
  // ebsd-map only (with the crystal frame, when given).
  std::string traces;
  maps::MapOptions map_options;
};

// Reads argv[1..argc-1]. Throws UsageError on misuse.
ConvertOptions parse_convert_options(int argc, const char* const* argv);

std::string convert_help_text();

}  // namespace tavrin::convert_app
