// The one builder of the result, for every input (DATA files, tables, EBSD grains, planes
// in memory): the inversion's solutions and planes, then the analyses the settings ask
// for, then the blocks derived from them. The summary, the JSON file, the figure page and
// the bindings render the result as built; none of them computes a number of it.
#pragma once

#include <string>
#include <vector>

#include "api/provenance.h"
#include "core/inversion.h"
#include "core/twin_data.h"
#include "tavrin/result.h"
#include "tavrin/settings.h"

namespace tavrin::api {

// A solution of the core in the result's terms: axes as azimuth/plunge, R, misfit,
// threshold and its rank.
Solution record_solution(const core::Solution& s);

// Every plane of data under the tensor t: its pole, shear and normal stress, rank and
// whether t explains it. planes[i] is plane i of the data set.
std::vector<PlaneRow> record_planes(const core::TwinDataSet& data, const core::Solution& t);

// The run's settings for the core (jobs 1).
core::InversionSettings inversion_settings(const Settings& settings);

// The blocks derived from the rest of a result: the plane counts (and the pair's), each bootstrap's
// warning of a poorly constrained tensor, the differential stress and the gauges' angles to
// the result's axes. build_result calls
// it last; call it again after changing the planes, the optimized tensor, a bootstrap,
// the second tensor or the CRSS of a result.
void derive_blocks(Result& result);

// The whole result of an inversion of data under settings (search and optimized
// solutions already found), with the analyses the settings ask for.
Result build_result(const core::TwinDataSet& data, const Settings& settings, const core::Solution& search,
                    const core::Solution& optimized, const Provenance& provenance);

// Inverts data under settings (the search on jobs threads, 0: every core; progress, when
// given, hears the search and the optimizer) and builds its result. Throws
// core::InvalidInput when the settings cannot be inverted, or when data lacks twinned or
// untwinned planes (core::inversion_set_problem).
Result analyze_data(const core::TwinDataSet& data, const Settings& settings, const Provenance& provenance,
                    core::ProgressObserver* progress = nullptr);

}  // namespace tavrin::api
