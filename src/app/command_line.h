// The tavrin command line: what the user asks for, checked before anything runs. A
// misused command line is a value with its problem, which the program reports with
// exit status 2.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/calcite_crystal.h"
#include "tables/directions.h"
#include "tables/header_columns.h"
#include "classic/run_settings.h"

namespace tavrin::app {

// An inclusive range of ipct values scanned in steps.
struct IpctScan {
  std::int32_t low = 0, high = 0, step = 0;
};

// The range --ipct auto scans when --ipct-scan does not give one.
inline constexpr IpctScan kDefaultIpctScan{60, 100, 5};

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
  std::optional<double> crss_mpa;  // critical resolved shear stress, MPa

  // Analyses.
  std::int32_t bootstrap = 0;  // replicates; 0: none
  std::optional<std::int64_t> bootstrap_seed;
  std::optional<IpctScan> ipct_scan;
  bool ipct_auto = false;  // --ipct auto: the recommended row of the scan is the result
  std::int32_t restarts = 1;
  std::int32_t jobs = 0;     // threads; 0: every core
  std::int32_t tensors = 1;  // 1, 2, or 0 for "auto"
  bool likelihood = false;   // --method likelihood: the likelihood inversion gives the result (the report stays classic)
  std::string data_table;    // a table of planes read instead of DATA
  tables::ColumnMap columns;         // the table's headers for columns (--columns)
  std::optional<std::string> title;  // the sample's name, over the table's own (--title)
  // EBSD grains read instead of DATA (--ebsd), placed on the rock by the crystal frame of
  // their Euler angles and the map's X and Y axes (trend/plunge, degrees).
  std::string ebsd_grains;
  std::optional<tables::CrystalFrame> crystal_frame;
  tables::TrendPlunge map_x{90.0, 0.0}, map_y{0.0, 0.0};

  // The file of planes read instead of DATA (a table or EBSD grains); empty when none.
  const std::string& planes_file() const { return ebsd_grains.empty() ? data_table : ebsd_grains; }

  // Run settings that replace those of PARAMETERS (or the defaults of a table run
  // without PARAMETERS).
  std::optional<std::int32_t> ntrial, ipct, seed, maxit;

  // Whether the run computes more than the classic report.
  bool wants_analysis() const {
    return bootstrap > 0 || ipct_scan.has_value() || ipct_auto || restarts > 1 || tensors != 1 || likelihood;
  }
  // The scan's range: as --ipct-scan gave it, or with --ipct auto alone kDefaultIpctScan.
  std::optional<IpctScan> scan_range() const;
};

// The run settings the command line replaces.
classic::SettingOverrides setting_overrides(const CommandLine& cl);

// args: the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The figure formats, chosen by the file's extension: "pdf", "svg", "png"; nothing
// when the extension is none of them.
std::optional<std::string> figure_format(const std::string& path);

}  // namespace tavrin::app
