// The run driver: parameter echo, selection records and their echo, the optimisation
// line. Every case runs the whole inversion on the same two grains (planes 1 twinned,
// 301 and 2 untwinned) with the tensor fixed by search mode 5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inversion/driver.h"
#include "stage_files.h"

namespace tavrin::inversion {
namespace {

using testing::StageFiles;
using Lines = std::vector<std::string>;

// The two-grain data shared with the other stage tests: three planes in all (1 twinned, 301 and 2
// untwinned), so a run that removes nothing ends with ndat 3.
const std::string& kData = testing::kTwoGrainData;
// Appended after the selection records of every case, so each parameter file reaches the search
// record whatever the selection lines before it.
const std::string kSearchRecord = "90 0 0 90 0.5000\n";

// Expected report lines, compared verbatim; each ends in the "|" that marks the end of a report
// line.
constexpr const char* kStars = "         ******************************************|";
constexpr const char* kRotations = "         LES ROTATIONS SONT DE     0       0       0|";

TEST(Driver, SelectionRecordsAndEcho) {
  struct Case {
    const char* name;
    std::string parameters;
    Lines want;  // report lines from the parameter echo to the rotation echo
    std::int32_t ndat;
  };
  // Each case gives the parameter text, the report lines expected from the parameter echo to the
  // rotation echo, and ndat after the run: removing plane 1 leaves 2, a negative length keeps
  // none.
  const Case cases[] = {
      {"no selection reads no list line", "5 1 100 7 1 0 0\n0 7\n" + kSearchRecord,
       {"    5   1 100   7   1 0|", "|", kStars, "|", kRotations}, 3},
      {"other values remove the listed planes", "5 1 100 7 1 0 0\n5 1\n  1\n" + kSearchRecord,
       {"    5   1 100   7   1 0|", "|", kStars, "|", "         LES DONNEES SUIVANTES SONT RETIREES|", "   1|", kRotations},
       2},
      {"an empty removal list still takes one line", "5 1 100 7 1 0 0\n1 0\n  1  2\n" + kSearchRecord,
       {"    5   1 100   7   1 0|", "|", kStars, "|", "         LES DONNEES SUIVANTES SONT RETIREES|", "|", kRotations},
       3},
      {"a negative length keeps nothing", "5 1 100 7 1 0 0\n2 -4\n  1\n" + kSearchRecord,
       {"    5   1 100   7   1 0|", "|", kStars, "|", "         SEULES LES DONNEES SUIVANTES SONT CONSERVEES|", "|",
        kRotations},
       0},
      {"listing flag other than 1 still lists", "5 1 100 7 1 2 0\n0 0\n" + kSearchRecord,
       {"    5   1 100   7   1 2|", "|", kStars, "|", kRotations}, 3},
  };
  for (const auto& c : cases) {
    StageFiles f("driver", kData, c.parameters);
    run_inversion(f.state());
    EXPECT_EQ(f.state().dat.ndat, c.ndat) << c.name;
    const Lines got = f.report();
    // Guards the slice below: the report must reach past its first ten lines and all the expected
    // ones.
    ASSERT_GT(got.size(), 10 + c.want.size()) << c.name;
    EXPECT_EQ(Lines(got.begin() + 10, got.begin() + 10 + static_cast<long>(c.want.size())), c.want) << c.name;
  }
}

TEST(Driver, OptimisationLineOnlyWhenVerbose) {
  for (const int iverb : {0, 1, 2}) {
    StageFiles f("verbose", kData, "5 1 100 7 1 1 " + std::to_string(iverb) + "\n0 0\n" + kSearchRecord);
    run_inversion(f.state());
    int found = 0;
    // Counts the report lines that begin with the prefix, so only an iverb of 1 should give
    // exactly one.
    for (const auto& l : f.report()) found += l.rfind(" call optimisation with f1 = ", 0) == 0;
    EXPECT_EQ(found, iverb == 1 ? 1 : 0) << "iverb " << iverb;
  }
}

}  // namespace
}  // namespace tavrin::inversion
