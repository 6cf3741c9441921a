// Writing twin rows as a DATA file, and a PARAMETERS file to go with it.
//
// The DATA file holds whole degrees: every c axis and pole is rounded, and so is every
// group rotation. The writer says how far the rounding moved the directions the program
// will see (poles and c axes after the group's turn, as lines), and refuses rows that
// do not fit the fixed columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/twin_rows.h"

namespace tavrin::tables {

// The largest grain number the identifier columns hold. (The most planes a DATA file may
// hold is the classic run's classic::kMaxPlanes.)
inline constexpr std::int32_t kDataMaxGrain = 999;

struct DataFile {
  // Rows that cannot be written (a grain above 999, the plane after the 500th); when
  // not empty, nothing below is set.
  std::vector<RowProblem> problems;
  // Planes that end with the same identifier as an earlier one.
  std::vector<RowProblem> warnings;

  std::string text;  // the whole DATA file
  int grains = 0, planes = 0, twinned = 0, groups = 0;
  // The largest angle between a row's direction and the one its rounded record gives,
  // both in the common frame; the row and whether it was the pole or the c axis.
  double largest_shift_deg = 0.0;
  std::size_t shift_row = 0;
  bool shift_of_pole = false;
};

// The widest title line a DATA file holds, in bytes.
inline constexpr std::size_t kDataTitleWidth = 80;

// text cut to kDataTitleWidth bytes, at the start of a UTF-8 character.
std::string title_line(std::string_view text);

// rows: accepted by check_rows. heading: the first title line (the sample's name); note:
// the fourth (where the rows came from). Both are cut with title_line.
DataFile data_file(std::span<const TwinRow> rows, std::string_view heading, std::string_view note = "");

// A PARAMETERS file for a first run: search mode 1 with 10000 trials, 90 % of the
// twinned planes above the threshold, every plane kept.
std::string parameters_template();

}  // namespace tavrin::tables
