// The columns of a twin-plane table, one row per twin plane: the names the header row
// gives them, in the order the tools write them. grain to twinned are required;
// group, and the three rotation angles together, may be left out.
#pragma once

#include <array>
#include <string_view>

namespace tavrin::tables {

inline constexpr std::string_view kGrainColumn = "grain";
inline constexpr std::string_view kCTrendColumn = "c_trend";
inline constexpr std::string_view kCPlungeColumn = "c_plunge";
inline constexpr std::string_view kPoleTrendColumn = "pole_trend";
inline constexpr std::string_view kPolePlungeColumn = "pole_plunge";
inline constexpr std::string_view kTwinnedColumn = "twinned";
inline constexpr std::string_view kGroupColumn = "group";
inline constexpr std::string_view kRotation1Column = "rotation_1";
inline constexpr std::string_view kRotation2Column = "rotation_2";
inline constexpr std::string_view kRotation3Column = "rotation_3";

inline constexpr std::array<std::string_view, 10> kTableColumns = {
    kGrainColumn,   kCTrendColumn, kCPlungeColumn,   kPoleTrendColumn, kPolePlungeColumn,
    kTwinnedColumn, kGroupColumn,  kRotation1Column, kRotation2Column, kRotation3Column};

}  // namespace tavrin::tables
