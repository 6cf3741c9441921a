// A run on a table of twin planes instead of a DATA file: the settings from PARAMETERS
// (or the defaults) and the command line, the planes at full precision from the table,
// the inversion and analyses of the library, and the summary, JSON and figure. There is
// no classic report, which is written only from a DATA file.
#pragma once

#include <iosfwd>

#include "app/command_line.h"
#include "core/twin_data.h"
#include "tables/table_reader.h"

namespace tavrin::app {


// The planes of a table as the core's data set: grains numbered from 1 in the order of
// their first row (group and grain together), the selection of the run applied.
// Throws tables::InputError or tables::FileError.
core::TwinDataSet twin_data_from_table(const std::string& path, std::int32_t nsel,
                                       const std::vector<std::int32_t>& list);
// The same from a table read already (its warnings left to the caller).
core::TwinDataSet twin_data_from_table(const tables::TableRead& table, std::int32_t nsel,
                                       const std::vector<std::int32_t>& list);

// The whole run; returns the exit status. Warnings and errors go to err, the summary to out.
int run_on_table(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace tavrin::app
