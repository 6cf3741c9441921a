// The options that turn a map into grains, as the command lines give them (tavrin
// --ebsd-map and tavrin-convert ebsd-map read them alike and refuse them with the same
// words), each with its range and default; docs/data-format.md, "EBSD maps", says what
// each does.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cli/command_words.h"
#include "maps/map_sample.h"

namespace tavrin::maps {

struct MapOptionForm {
  std::string_view name;  // "--grain-angle"
  std::string_view value; // "DEG", or empty for a flag
  std::string_view help;  // one line, with the default
};

inline constexpr std::array<MapOptionForm, 10> kMapOptions = {{
    {"--traces", "TRACES", "a table of twin traces seen: grain (or x, y) and azimuth"},
    {"--phase", "N", "the map's phase to read (Laue group -3m); default: the one named calcite"},
    {"--grain-angle", "DEG", "neighbouring points within this disorientation are one grain (default 10)"},
    {"--min-pixels", "N", "grains of fewer points are set aside (default 5)"},
    {"--twin-angle", "DEG", "tolerance of the e-twin law at a twin boundary (default 5)"},
    {"--trace-angle", "DEG", "tolerance of a trace's azimuth against an e plane's (default 5)"},
    {"--min-trace-dip", "DEG", "e planes dipping less to the section take no trace (default 15)"},
    {"--min-ci", "CI", ".ang: points of a lower confidence index are not used (default 0.1)"},
    {"--max-mad", "DEG", ".ctf: points of a larger MAD are not used (default 1)"},
    {"--keep-shallow", "", "with traces, keep untwinned e planes too shallow for a trace"},
}};

// Whether name is one of kMapOptions.
bool is_map_option(std::string_view name);

// Takes option name (one of kMapOptions but --traces) with its value into options.
// Throws cli::UsageError naming the option and the value refused.
void take_map_option(std::string_view name, std::string_view value, MapOptions& options);

}  // namespace tavrin::maps
