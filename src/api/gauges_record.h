// The gauges block of the result: the analyses' answers turned into the result's
// directions (azimuth and plunge in degrees, lower end), and the side-by-side table of
// every method beside the inversion, with the angles between their axes and the result's.
#pragma once

#include "analyses/dynamic_analysis.h"
#include "analyses/replicate_summary.h"
#include "core/double_vectors.h"
#include "tavrin/result.h"

namespace tavrin::api {

// The line of a unit vector as azimuth and plunge, on its lower end (a vertical line at
// azimuth 0). Computed with the library's own elementary functions.
Direction line_direction(const core::Vec3d& v);

// The dynamic analysis as the result holds it; spread: its bootstrap, when one ran.
DynamicAnalysis dynamic_analysis_record(const analyses::DynamicAnalysis& d, const analyses::BootstrapResult* spread);

// The gauges' rows of the side-by-side table, before the angles: the dynamic analysis
// (fed when the data hold a twinned plane), and the gauges the data cannot feed, each
// with its reason.
std::vector<GaugeRow> gauge_rows(const Gauges& gauges);

// Puts the inversion's row first (the result's sigma 1 and sigma 3, with the bootstrap's
// cones) and fills each fed row's angles to it. Does nothing without a gauges block.
void compare_gauges(Result& result);

}  // namespace tavrin::api
