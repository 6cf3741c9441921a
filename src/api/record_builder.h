// The one builder of the result record, for every input (DATA files, tables, EBSD grains,
// planes in memory): the inversion's solutions and planes, then the analyses the
// settings ask for. The summary, the JSON file and the figure page render the record.
#pragma once

#include <string>
#include <vector>

#include "core/inversion.h"
#include "core/twin_data.h"
#include "outputs/run_record.h"
#include "tavrin/settings.h"

namespace tavrin::api {

// A solution of the core in the record's terms: axes as azimuth/plunge, R, misfit,
// threshold and its rank.
outputs::Solution record_solution(const core::Solution& s);

// Every plane of data under the tensor t: its pole, shear and normal stress, rank and
// whether t explains it. planes[i] is plane i of the data set.
std::vector<outputs::PlaneRow> record_planes(const core::TwinDataSet& data, const core::Solution& t);

// The run's settings for the core (jobs 1).
core::InversionSettings inversion_settings(const Settings& settings);

// Where the planes came from: the title, the input files with their digests, and the
// selection that PARAMETERS made.
struct Provenance {
  std::string title;
  std::vector<outputs::InputFile> inputs;
  outputs::Selection selection;
};

// The sha256 of a plain file, or "" (a pipe, which has given its bytes already).
std::string plain_file_digest(const std::string& path);

// The whole record of an inversion of data under settings (search and optimized
// solutions already found), with the analyses the settings ask for.
outputs::RunRecord build_record(const core::TwinDataSet& data, const Settings& settings, const core::Solution& search,
                                const core::Solution& optimized, const Provenance& provenance);

// Inverts data under settings (the search on jobs threads, 0: every core; progress, when
// given, hears the search and the optimizer) and builds its record. Throws
// core::InvalidInput when the settings cannot be inverted.
outputs::RunRecord analyze_record(const core::TwinDataSet& data, const Settings& settings, const Provenance& provenance,
                                  core::ProgressObserver* progress = nullptr);

}  // namespace tavrin::api
