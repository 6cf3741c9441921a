// The checks of PARAMETERS and DATA: `tavrin --check`, and the warnings every run gives
// on the error stream before it starts (never in the report). A pipe is read from its
// copy (app/input_copies.h); a plain file may be read by the check and again by the run.
#pragma once

#include <iosfwd>
#include <string>

#include "app/command_line.h"
#include "classic/data_check.h"
#include "classic/run_settings.h"
#include "api/plane_rows.h"

namespace tavrin::app {

// tavrin --check PARAMETERS DATA: warnings and errors on err, one line each, and unless
// quiet a line on out saying what was read. Returns kExitComplete without warnings,
// kExitWarnings with warnings only, kExitFailed when a file cannot be read.
int run_check(const std::string& parameters, const std::string& data, bool quiet, std::ostream& out,
              std::ostream& err);

// Before a run: the warnings of its two inputs on err, when both are plain files (a pipe
// the run reads itself, once, is not checked). An error is left for the run to report.
void warn_before_run(const classic::CheckedFile& parameters, const classic::CheckedFile& data, std::ostream& err);

// The checks of a run on a table, as a DATA run's: the table's own warnings (columns
// left out), PARAMETERS' as --check gives them, and the checks over the planes (a pole
// off the e-plane angle, identifiers built twice, a kept set without a twin state) at
// the table's own lines and columns, naming each plane's grain.
struct TableCheck {
  std::vector<std::string> warnings;  // shown: PARAMETERS' first, then the table's, each in line order
  std::string error;                  // PARAMETERS' error, when it cannot be read; empty when none
  int grains = 0, planes = 0, kept = 0, kept_twinned = 0;
};

// parameters: checked when given (and then its selection chooses the kept planes), else
// selection, when given, chooses them; else every plane is kept. kept: set, when given,
// to whether each row is kept.
TableCheck check_table(const api::PlaneRows& read, const classic::CheckedFile* parameters,
                       const classic::RunSettings* selection, std::vector<bool>* kept = nullptr);

// The rows of the command line's table (--data-csv) or EBSD grains (--ebsd), read once.
// Throws tables::InputError or tables::FileError.
// For a map, what it gave goes to map when that is not null, and progress hears a long
// read go on.
api::PlaneRows read_plane_rows(const CommandLine& cl, maps::MapSample* map = nullptr,
                               const maps::ReadProgress& progress = {});

// tavrin --check --data-csv TABLE or --ebsd GRAINS [PARAMETERS]: as run_check, for a
// table or grains.
int run_table_check(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace tavrin::app
