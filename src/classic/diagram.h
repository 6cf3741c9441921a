// The threshold line and the two character diagrams that end the classic report.
#pragma once

#include "core/stress_tensor.h"
#include "core/twin_data.h"
#include "records/record_io.h"

namespace tavrin::classic {

// threshold: tau_c of the tensor t.
void write_diagrams(records::Units& units, const core::StressParameters& t, float threshold,
                    const core::TwinDataSet& data);

}  // namespace tavrin::classic
