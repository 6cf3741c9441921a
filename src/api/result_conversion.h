// The public result and the run record that the outputs render hold the same fields
// under the same names; these copy one into the other, field by field.
#pragma once

#include "outputs/run_record.h"
#include "tavrin/result.h"

namespace tavrin::api {

Result public_result(const outputs::RunRecord& record);
outputs::RunRecord run_record(const Result& result);

}  // namespace tavrin::api
