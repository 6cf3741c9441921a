// The data checker: reads a PARAMETERS and a DATA file as the classic run does, without
// inverting, and finds what the run would read without complaint but probably not as
// meant: numbers split or shifted in their columns, letters beside the twin column,
// planes read with another grain's c axis, identifiers built twice, settings that spoil
// the search. Columns count from 1, as the run sees them (tabs expanded).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classic/run_settings.h"
#include "records/diagnostic.h"

namespace tavrin::classic {

// One warning (warning set), shown as FILE:LINE:COLUMN: warning: TEXT by text().
using CheckWarning = records::Diagnostic;

// A file to check: the path read, and the name that warnings and errors show.
struct CheckedFile {
  std::string path;
  std::string name;
};

struct InputCheck {
  std::vector<CheckWarning> warnings;  // PARAMETERS first, then DATA, each in line order
  std::string error;                   // the diagnostic the run would stop with; empty when none
  // What DATA holds: c axes and twin planes read, and the planes the selection keeps.
  int c_axes = 0;
  int planes = 0;
  int kept = 0;
  int kept_twinned = 0;
};

// Reads both files through the run's own readers, which write nothing, and checks every
// record they accept.
InputCheck check_inputs(const CheckedFile& parameters, const CheckedFile& data);

// PARAMETERS alone, for a run whose planes come from elsewhere (a table): read as such a
// run reads it (the settings, the selection, and the search record of modes 2 to 6), and
// checked as check_inputs checks it, the selection against the identifiers given.
struct ParametersCheck {
  std::vector<CheckWarning> warnings;  // in line order
  std::string error;                   // the diagnostic the run would stop with; empty when none
  std::optional<RunSettings> settings;  // when read
};
ParametersCheck check_parameters_only(const CheckedFile& parameters, const std::vector<std::int32_t>& identifiers);

}  // namespace tavrin::classic
