// Writing a twin-plane table: comment lines, the header row, one row per plane,
// comma-separated, decimal points, values to 0.0001 degree (number_text: trailing
// zeros left out, so whole degrees stay whole).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tables/twin_rows.h"

namespace tavrin::tables {

// comments: lines written first, each after "# ". Rows in the order given.
std::string table_text(std::span<const TwinRow> rows, const std::vector<std::string>& comments);

}  // namespace tavrin::tables
