// The settings of a classic run as the PARAMETERS file gives them: the run record, the
// selection of planes, and (read later, after the data) the search record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/search.h"
#include "records/record_io.h"

namespace tavrin::classic {

struct RunSettings {
  std::int32_t mode = 0;    // search mode
  std::int32_t ntrial = 0;  // search trials
  std::int32_t ipct = 0;    // per cent of twinned planes above the threshold
  std::int32_t iseed = 0;   // first state of the random stream
  std::int32_t maxit = 0;   // optimizer steps
  std::int32_t noprt = 0;   // 1: no measurement listing
  std::int32_t iverb = 0;   // 1: optimizer trace in the report
  // Selection: 0 keeps every plane, 2 keeps the listed twinned planes (and every
  // untwinned one), any other value removes the listed planes.
  std::int32_t nsel = 0;
  std::vector<std::int32_t> list;
};

// Reads the run record and the selection from PARAMETERS, echoing them in the report
// (unless echo is false: a run with no report).
RunSettings read_run_settings(records::Units& units, bool echo = true);

// Reads one search record from PARAMETERS and writes it in the report (unless echo is false).
core::SearchRecord read_search_record(records::Units& units, bool echo = true);

// Whether the selection keeps the twin plane with identifier id.
bool selection_keeps(const RunSettings& settings, std::int32_t id, bool untwinned);

// The report's closing line of the search settings.
void write_search_rule(records::Units& units);

}  // namespace tavrin::classic
