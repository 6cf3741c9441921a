// The tavrin command line: what the user asks for, checked before anything runs. A
// misused command line is a value with its problem, which the program reports with
// exit status 2.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/calcite_crystal.h"
#include "tables/directions.h"
#include "tables/header_columns.h"
#include "classic/run_settings.h"
#include "maps/map_sample.h"
#include "tavrin/setting_table.h"
#include "tavrin/settings.h"

namespace tavrin::app {

struct CommandLine {
  enum class Action { Dialogue, Batch, Check, Help, Version, Misuse };
  Action action = Action::Dialogue;
  bool quiet = false;
  bool verbose = false;  // batch: the console's banner and run information too
  std::array<std::string, 3> files;  // PARAMETERS, DATA, OUTPUT (Check: the first two; with a
                                     // table or grains, PARAMETERS alone, possibly empty)
  std::string problem;               // what is wrong with a misused command line

  // Outputs beside the report.
  std::string json_path;
  std::string plot_path;

  // The input when not DATA.
  std::string data_table;            // a table of planes read instead of DATA
  tables::ColumnMap columns;         // the table's headers for columns (--columns)
  std::optional<std::string> title;  // the sample's name, over the table's own (--title)
  // EBSD grains read instead of DATA (--ebsd), placed on the rock by the crystal frame of
  // their Euler angles and the map's X and Y axes (trend/plunge, degrees).
  std::string ebsd_grains;
  std::optional<tables::CrystalFrame> crystal_frame;
  tables::TrendPlunge map_x{90.0, 0.0}, map_y{0.0, 0.0};

  // An EBSD map read instead of DATA (--ebsd-map), with the traces seen on it (--traces)
  // and the options that make it grains; placed on the rock as EBSD grains are.
  std::string ebsd_map;
  std::string traces;
  maps::MapOptions map_options;

  // The file of planes read instead of DATA (a table, EBSD grains or a map); empty when none.
  const std::string& planes_file() const {
    return !ebsd_grains.empty() ? ebsd_grains : (!ebsd_map.empty() ? ebsd_map : data_table);
  }

  // The run settings given, by their names in the table of settings, and their values
  // (the others keep their defaults). ntrial, ipct, seed and maxit replace those of
  // PARAMETERS (or the defaults of a table run without PARAMETERS).
  Settings settings;
  std::vector<std::string_view> given;

  // Whether the setting named name was given.
  bool gave(std::string_view name) const;
};

// The run settings the command line replaces.
classic::SettingOverrides setting_overrides(const CommandLine& cl);

// args: the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The -h entry of a run setting with an option: its spelling and value, then its help
// from the 25th column, one line of help to a line.
std::string setting_help(const SettingDescriptor& setting);

// The figure formats, chosen by the file's extension: "pdf", "svg", "png"; nothing
// when the extension is none of them.
std::optional<std::string> figure_format(const std::string& path);

}  // namespace tavrin::app
