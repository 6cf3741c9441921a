// The checks every run makes on its planes before it starts (core/plane_checks.h), made
// on a table's rows and said in the table's own terms: each warning stands at the row's
// line and column and names its grain. A table run, `tavrin --check --data-csv`, and
// the conversions that write or read tables give the same warnings.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tables/diagnostics.h"
#include "tables/twin_rows.h"

namespace tavrin::tables {

// Planes off the e-plane angle (the first twenty, then one warning for the rest), planes
// whose identifier an earlier plane has, and a kept set without twinned or without
// untwinned planes (at the last row). rows: accepted by check_rows. kept: per row,
// whether the run's selection keeps it; empty when every row is kept.
std::vector<RowProblem> plane_warnings(std::span<const TwinRow> rows, const std::vector<bool>& kept = {});

// Only the planes whose identifier an earlier plane has, in data_order.
std::vector<RowProblem> repeated_identifiers(std::span<const TwinRow> rows);

// The warning of a table without a row, at its header row.
Diagnostic no_plane_warning(std::string_view file, int header_line);

// The problems as diagnostics of file, at the places of their rows, in line order.
std::vector<Diagnostic> located(std::string_view file, std::span<const TwinRow> rows,
                                std::span<const RowPlaces> places, const std::vector<RowProblem>& problems,
                                bool warning);

}  // namespace tavrin::tables
