// The options that place EBSD grains, as the command lines give them: the crystal frame
// of the Euler angles by name, and the map's X and Y axes as TREND/PLUNGE in degrees
// (trend clockwise from north, plunge downward; a negative plunge points up). The
// converter and the tavrin program read them alike and refuse them with the same words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command_words.h"
#include "tables/calcite_crystal.h"
#include "tables/directions.h"

namespace tavrin::tables {

// The refusal of an EBSD input without its crystal frame.
inline constexpr std::string_view kMissingCrystalFrame =
    "Missing option '--crystal-frame' (x-a or x-astar): EBSD programs differ on it for calcite";

// The value of '--crystal-frame': x-a or x-astar. Throws cli::UsageError.
CrystalFrame crystal_frame_option(std::string_view text);

// The value of option (--map-x or --map-y): TREND/PLUNGE, trend 0 to 360, plunge -90
// to 90. Throws cli::UsageError.
TrendPlunge map_axis_option(std::string_view option, std::string_view text);

// Why the map axes x and y (given as x_text and y_text) cannot stand together: further
// than kMapSquarenessDeg from perpendicular. Nothing when they can.
std::optional<std::string> map_axes_problem(const TrendPlunge& x, const TrendPlunge& y, std::string_view x_text,
                                            std::string_view y_text);

}  // namespace tavrin::tables
