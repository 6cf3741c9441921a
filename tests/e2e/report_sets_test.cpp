// Whole reports, byte for byte, of real runs of the program.
//
// reference/: input sets with reports written independently of this code. Together
//   they cover the search modes 1, 2, 3 and 5, two rotation groups, the optimizer trace
//   on and off and the measurement listing on and off. carried-search-record and
//   carried-search-record-2 are modes 7 and 9, which read a search record per trial:
//   null values in a later record (`/`, `,,`, `3*`) keep the items of the one before.
//   no-trial-kept is mode 5 with R = -3e6: every trial's misfit stands above the search's
//   starting 1000000, so no trial is kept and the first solution, the unset tensor, lists
//   no plane (an empty identifier line), while the optimizer still finds its tensor.
// fixtures/: small input sets whose whole report was checked by hand.
//   fixed-tensor: search mode 5 with sigma 1 east, sigma 3 vertical and R = 0.5, so the
//     Euler angles are all 0 and the principal axes are x, y, z. One twinned plane under
//     a vertical c axis carries shear stress 0.394 and is the threshold plane ("1" in the
//     first diagram, not "2"); the two untwinned planes carry 0.197 and -0.197, so the
//     misfit is 0 and the one optimizer trial cannot improve it: both reports are equal.
//     The north axis is printed with direction 180 (its east component is -0) and the
//     vertical axis with direction 0.
//   selection-list: the same data with nsel = 2 and 19 identifiers over two PARAMETERS
//     lines: the list is echoed on one line after the keep message, the listed twinned
//     plane and every untwinned plane stay, and the rest of the report is unchanged.
//   keep-empty-list: nsel = 2 with an empty list removes every plane: one empty list line,
//     counts 0, empty identifier lines, an empty final listing and diagrams without marks.
#include <gtest/gtest.h>

#include "run_tavrin.h"

namespace tavrin::e2e {
namespace {

struct InputSet {
  const char* folder;
  const char* name;
};

class WholeReport : public ::testing::TestWithParam<InputSet> {};

TEST_P(WholeReport, IsReproducedByteForByte) {
  const InputSet set = GetParam();
  const fs::path ref = fs::path(TAVRIN_TEST_DATA) / "e2e" / set.folder / set.name;
  const fs::path dir = scratch_dir(std::string(set.folder) + "-" + set.name);
  fs::copy_file(ref / "PARAMETERS", dir / "PARAMETERS");
  fs::copy_file(ref / "DATA", dir / "DATA");
  const RunResult r = run_tavrin(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string diff = first_difference(read_file(ref / "OUTPUT"), r.report);
  EXPECT_TRUE(diff.empty()) << set.name << ": " << diff;
  fs::remove_all(dir);
}

// The search spread over threads draws the same trials and keeps the same best: the
// report does not depend on the thread count.
TEST_P(WholeReport, IsTheSameAtAnyThreadCount) {
  const InputSet set = GetParam();
  const fs::path ref = fs::path(TAVRIN_TEST_DATA) / "e2e" / set.folder / set.name;
  for (const char* jobs : {"1", "2", "3"}) {
    const fs::path dir = scratch_dir(std::string(set.folder) + "-" + set.name + "-jobs-" + jobs);
    fs::copy_file(ref / "PARAMETERS", dir / "PARAMETERS");
    fs::copy_file(ref / "DATA", dir / "DATA");
    const RunResult r = run_tavrin(dir, std::string("-q --jobs ") + jobs + " PARAMETERS DATA OUTPUT");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string diff = first_difference(read_file(ref / "OUTPUT"), r.report);
    EXPECT_TRUE(diff.empty()) << set.name << " at " << jobs << " threads: " << diff;
    fs::remove_all(dir);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, WholeReport,
                         ::testing::Values(InputSet{"reference", "small-trace"}, InputSet{"reference", "groups-mode2"},
                                           InputSet{"reference", "misclass-mode3"}, InputSet{"reference", "mode5-fixed"},
                                           InputSet{"reference", "carried-search-record"},
                                           InputSet{"reference", "carried-search-record-2"},
                                           InputSet{"reference", "no-trial-kept"},
                                           InputSet{"fixtures", "fixed-tensor"}, InputSet{"fixtures", "selection-list"},
                                           InputSet{"fixtures", "keep-empty-list"}),
                         [](const auto& info) {
                           std::string n = std::string(info.param.folder) + "_" + info.param.name;
                           for (auto& c : n) if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace tavrin::e2e
