// The classic run's numbers turned into the one value that the summary, the JSON file
// and the figure page render.
#pragma once

#include <string>

#include "app/command_line.h"
#include "classic/classic_run.h"
#include "outputs/run_record.h"

namespace tavrin::app {

// A solution of the core in the record's terms: axes as azimuth/plunge, R, misfit,
// threshold and its rank.
outputs::Solution record_solution(const core::Solution& s);

// Every plane of data under the tensor t: its pole, shear and normal stress, rank and
// whether t explains it. planes[i] is plane i of the data set.
std::vector<outputs::PlaneRow> record_planes(const core::TwinDataSet& data, const core::Solution& t);

// The run's settings as the record states them.
outputs::Settings record_settings(const classic::RunSettings& set);

// The whole record of a classic run. parameters_path and data_path name the inputs as
// given; their digests are taken here.
outputs::RunRecord make_run_record(const classic::ClassicRun& run, const CommandLine& cl,
                                   const std::string& parameters_path, const std::string& data_path);

}  // namespace tavrin::app
