// The result report of the classic run: one block per solution (principal axes,
// function value, ratio, the planes above the threshold) and the final listing of the
// planes in decreasing order of shear stress.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/misfit.h"
#include "core/stress_tensor.h"
#include "core/twin_data.h"
#include "records/record_io.h"

namespace tavrin::classic {

// A solution block: the axes of t (whose R lies within 0..1, or is not a number), the
// function value f and ratio, and the identifiers in kept_order's first rank places
// (untwinned planes negative, places no plane reached 0).
void write_solution(records::Units& units, const core::StressParameters& t, float f, std::int32_t rank,
                    const std::vector<std::int32_t>& kept_order, const core::TwinDataSet& data);

// Every plane in order (decreasing shear stress) with its shear stress sorted_shear,
// fourteen a line.
void write_final_listing(records::Units& units, std::span<const std::int32_t> order,
                         std::span<const float> sorted_shear, const core::TwinDataSet& data);

}  // namespace tavrin::classic
