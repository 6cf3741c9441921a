// The files a run writes beside its report, the JSON document and the figure page: the
// paths checked before the run starts, the files written once its record is complete,
// and the places the summary names.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.h"
#include "outputs/summary.h"
#include "tavrin/result.h"

namespace tavrin::app {

// What is wrong with a JSON or figure path (its folder missing or not writable; for a
// figure, a drawing library that cannot be loaded), or nothing.
std::optional<std::string> check_result_paths(const CommandLine& cl);

// Writes the JSON document and the figure the command line asks for; what failed, or nothing.
std::optional<std::string> write_result_files(const Result& record, const CommandLine& cl);

// Where the results went, for the summary. report: the report's path, empty when none.
outputs::OutputPlaces result_places(const CommandLine& cl, const std::string& report);

}  // namespace tavrin::app
