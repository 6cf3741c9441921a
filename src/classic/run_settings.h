// The settings of a classic run as the PARAMETERS file gives them: the run record, the
// selection of planes, and (read later, after the data) the search record.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/search.h"
#include "records/record_io.h"

namespace tavrin::classic {

class ReadingObserver;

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

// Values given on the command line that replace those of the run record; the report's
// echo shows the values the run uses.
struct SettingOverrides {
  std::optional<std::int32_t> ntrial, ipct, iseed, maxit;
};

// The settings of a run with no PARAMETERS file: search mode 1, 10000 trials, ipct 90,
// seed 1, 300 optimizer steps, every plane kept; then the overrides.
RunSettings default_run_settings(const SettingOverrides& overrides = {});

// Reads the run record and the selection from PARAMETERS; observer, when given, hears of
// each as it is accepted. The overrides replace what the run record says before it is
// checked and observed.
RunSettings read_run_settings(records::Units& units, ReadingObserver* observer = nullptr,
                              const SettingOverrides& overrides = {});

// Reads one search record from PARAMETERS; observer, when given, hears of it. A null
// value in the record (`,,`, `/`, `r*`) leaves that item as carried gives it: the record
// read before, when the run reads one per trial.
core::SearchRecord read_search_record(records::Units& units, const core::SearchRecord& carried = {},
                                      ReadingObserver* observer = nullptr);

// The search records a run reads after DATA: none for mode 1, one for modes 2 to 6, one
// per trial for a mode that is not a search mode (each carried into the next).
std::vector<core::SearchRecord> read_search_records(records::Units& units, const RunSettings& settings,
                                                    ReadingObserver* observer = nullptr);

// Whether the selection keeps the twin plane with identifier id.
bool selection_keeps(const RunSettings& settings, std::int32_t id, bool untwinned);

}  // namespace tavrin::classic
