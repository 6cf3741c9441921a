// The gauges block of the result: the analyses' answers turned into the result's
// directions (azimuth and plunge in degrees, lower end), and the side-by-side table of
// every method beside the inversion, with the angles between their axes and the result's.
#pragma once

#include "analyses/dynamic_analysis.h"
#include "analyses/replicate_summary.h"
#include "analyses/strain_gauge.h"
#include "analyses/twin_density.h"
#include "core/double_vectors.h"
#include "tavrin/result.h"

namespace tavrin::api {

// The line of a unit vector as azimuth and plunge, on its lower end (a vertical line at
// azimuth 0). Computed with the library's own elementary functions.
Direction line_direction(const core::Vec3d& v);

// The dynamic analysis as the result holds it; spread: its bootstrap, when one ran.
DynamicAnalysis dynamic_analysis_record(const analyses::DynamicAnalysis& d, const analyses::BootstrapResult* spread);

// The strain gauge and the twin density as the result holds them.
StrainGauge strain_gauge_record(const analyses::StrainGauge& g, double shear, const analyses::BootstrapResult* spread);
TwinDensity twin_density_record(const analyses::TwinDensity& d);

// The gauges' rows of the side-by-side table, before the angles: each gauge the block
// holds, and each it lacks with its reason (why the data could not feed it).
std::vector<GaugeRow> gauge_rows(const Gauges& gauges, const std::string& strain_reason = "no lamella thickness column",
                                 const std::string& density_reason = "no twin count column");

// Puts the inversion's row first (the result's sigma 1 and sigma 3, with the bootstrap's
// cones), fills each fed row's angles to it, and puts the inversion's differential stress
// beside the twin density's. Does nothing without a gauges block.
void compare_gauges(Result& result);

}  // namespace tavrin::api
