// A realistic result for the output tests and the example figure: 20 calcite grains with
// three e-twin planes each, twinned by a known tensor with two planes misclassified, and the
// result an inversion would report for it. Built from a fixed random stream, so every build
// gets the same record.
#pragma once

#include "tavrin/result.h"

namespace tavrin::outputs::testing {

// 60 planes, ipct 90, no CRSS and none of the later blocks.
Result fixture_record();

// 501 planes of 167 grains, as fixture_record otherwise: a page crowded with marks.
Result fixture_with_many_planes();

// The same with a bootstrap of 100 replicates and a CRSS of 10 MPa.
Result fixture_with_bootstrap();

// Every block: bootstrap, CRSS, an ipct scan and a second tensor.
Result fixture_with_everything();

// The likelihood method: its solution's misclassified share and threshold spread, the
// classic tensor beside it, and a CRSS.
Result fixture_with_likelihood();

// The bootstrap's record with the gauges: a dynamic analysis with its cones, and the
// side-by-side table.
Result fixture_with_gauges();

}  // namespace tavrin::outputs::testing
