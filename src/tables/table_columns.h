// The columns of a twin-plane table, one row per twin plane: the names the header row
// gives them, in the order the tools write them. grain to twinned are required;
// group, and the three rotation angles together, may be left out. A plane may be given
// by its attitude instead of its pole: dip direction (or strike, right-hand rule) and dip.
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

inline constexpr std::string_view kDipDirectionColumn = "plane_dip_direction";
inline constexpr std::string_view kDipColumn = "plane_dip";
inline constexpr std::string_view kStrikeColumn = "plane_strike";

// For the gauges (docs/gauges.md), each optional: lamellae counted on the plane, their
// summed or mean thickness and the grain's width across the plane (micrometres), and a
// traverse across the grain (millimetres) with the twins counted along it.
inline constexpr std::string_view kLamellaeColumn = "lamellae";
inline constexpr std::string_view kThicknessSumColumn = "thickness_sum";
inline constexpr std::string_view kThicknessMeanColumn = "thickness_mean";
inline constexpr std::string_view kGrainWidthColumn = "grain_width";
inline constexpr std::string_view kTraverseLengthColumn = "traverse_length";
inline constexpr std::string_view kTraverseTwinsColumn = "traverse_twins";

inline constexpr std::array<std::string_view, 10> kTableColumns = {
    kGrainColumn,   kCTrendColumn, kCPlungeColumn,   kPoleTrendColumn, kPolePlungeColumn,
    kTwinnedColumn, kGroupColumn,  kRotation1Column, kRotation2Column, kRotation3Column};

// Every column a table may hold, as a reader and '--columns' know them.
inline constexpr std::array<std::string_view, 19> kTableReadColumns = {
    kGrainColumn,     kCTrendColumn,    kCPlungeColumn,      kPoleTrendColumn, kPolePlungeColumn,
    kTwinnedColumn,   kGroupColumn,     kRotation1Column,    kRotation2Column, kRotation3Column,
    kDipDirectionColumn, kDipColumn, kStrikeColumn,
    kLamellaeColumn, kThicknessSumColumn, kThicknessMeanColumn, kGrainWidthColumn, kTraverseLengthColumn,
    kTraverseTwinsColumn};

// The columns of a table that gives its planes by their attitude: dip direction and dip
// in place of the pole.
inline constexpr std::array<std::string_view, 10> kAttitudeTableColumns = {
    kGrainColumn,   kCTrendColumn, kCPlungeColumn,   kDipDirectionColumn, kDipColumn,
    kTwinnedColumn, kGroupColumn,  kRotation1Column, kRotation2Column,    kRotation3Column};

}  // namespace tavrin::tables
