// Writing a twin-plane table: comment lines, the header row, one row per plane (its
// pole, or its attitude),
// comma-separated, decimal points, values to 0.0001 degree (number_text: trailing
// zeros left out, so whole degrees stay whole).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tables/twin_rows.h"

namespace tavrin::tables {

// How a table gives its planes: by their poles, or by their attitude, dip direction and
// dip (plane_attitude.h).
enum class PlaneForm { Pole, Attitude };

// comments: lines written first, each after "# ". Rows in the order given.
std::string table_text(std::span<const TwinRow> rows, const std::vector<std::string>& comments,
                       PlaneForm form = PlaneForm::Pole);

}  // namespace tavrin::tables
