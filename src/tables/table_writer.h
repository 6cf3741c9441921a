// Writing a twin-plane table: comment lines, the header row, one row per plane,
// comma-separated, decimal points, directions to 0.0001 degree (trailing zeros left
// out, so whole degrees stay whole).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tables/twin_rows.h"

namespace tavrin::tables {

// comments: lines written first, each after "# ". Rows in the order given.
std::string table_text(std::span<const TwinRow> rows, const std::vector<std::string>& comments);

// A value as the tables write it: four decimals at most, no trailing zeros, no "-0".
std::string table_number(double v);

}  // namespace tavrin::tables
