// The classic run once its three files are open: title lines, run settings and
// selection, the twin data, the search, the first solution, the optimizer, the second
// solution, the final listing and the diagrams, all written into the French report.
// The numbers of the run come back as one value for the outputs beside the report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classic/reading_observer.h"
#include "classic/run_settings.h"
#include "core/inversion.h"
#include "core/progress_observer.h"
#include "core/twin_data.h"
#include "records/record_io.h"

namespace tavrin::classic {

struct ClassicRun {
  std::array<std::string, 10> titles;  // the DATA file's title lines, blanks on the right removed
  RunSettings settings;
  core::SearchRecord search_record;  // the first one read (modes other than 1)
  core::TwinDataSet data;
  std::int32_t twinned_needed = 0;
  core::Solution search;     // the first solution of the report
  core::Solution optimized;  // the second
  // The optimized tensor's shear stress on every plane (plane order), and the planes in
  // decreasing order of it, as the final listing gives them.
  std::vector<float> shear;
  std::vector<std::int32_t> order;
};

// Reads the DATA file's ten title lines, which head the report; observer, when given,
// hears of each.
std::array<std::string, 10> read_titles(records::Units& units, ReadingObserver* observer = nullptr);

// Runs on the units connected to PARAMETERS, DATA and OUTPUT. progress, when given,
// hears the trials of the search and the steps of the optimizer; the search spreads its
// trials over jobs threads, with the same result at any count. The overrides replace
// values of the run record (and the report echoes them).
ClassicRun run_classic(records::Units& units, core::ProgressObserver* progress = nullptr, int jobs = 1,
                       const SettingOverrides& overrides = {});

}  // namespace tavrin::classic
