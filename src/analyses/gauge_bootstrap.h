// Cones of a gauge's axes over replicates of the grains: the same draws as every
// bootstrap of the run (replicates.h, stream (seed, i)), each replicate's gauge found
// again and its axes compared with the sample's, as the inversion's cones are
// (replicate_summary.h). A replicate whose gauge cannot be found (no twinned plane) is
// counted as failed.
//
// The gauge's axes are given as a tensor's are: the compression (or shortening) axis
// first, the tension (or lengthening) axis last; the summary's "ratio" is the gauge's
// shape ratio and its threshold 0.
#pragma once

#include "analyses/dynamic_analysis.h"
#include "analyses/replicate_summary.h"
#include "analyses/replicates.h"
#include "analyses/strain_gauge.h"

namespace tavrin::analyses {

BootstrapResult strain_gauge_bootstrap(const core::TwinDataSet& data, const BootstrapSettings& settings,
                                       const StrainGauge& estimate);

BootstrapResult dynamic_analysis_bootstrap(const core::TwinDataSet& data, const BootstrapSettings& settings,
                                           const DynamicAnalysis& estimate);

}  // namespace tavrin::analyses
