// The classic run: parameter echo, selection records and their echo, the optimisation
// line, and a search mode outside those defined. Every case runs the whole inversion on
// the same two grains (planes 1 twinned, 301 and 2 untwinned).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/classic_run.h"
#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using testing::ScratchFiles;
using Lines = std::vector<std::string>;

const std::string& kData = testing::kTwoGrainData;
const std::string kSearchRecord = "90 0 0 90 0.5000\n";

constexpr const char* kStars = "         ******************************************|";
constexpr const char* kRotations = "         LES ROTATIONS SONT DE     0       0       0|";

TEST(ClassicRun, SelectionRecordsAndEcho) {
  struct Case {
    const char* name;
    std::string parameters;
    Lines want;  // report lines from the parameter echo to the rotation echo
    std::int32_t ndat;
  };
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
    ScratchFiles f("classic-run", kData, c.parameters);
    const ClassicRun run = run_classic(f.units());
    EXPECT_EQ(run.data.size(), c.ndat) << c.name;
    const Lines got = f.report();
    ASSERT_GT(got.size(), 10 + c.want.size()) << c.name;
    EXPECT_EQ(Lines(got.begin() + 10, got.begin() + 10 + static_cast<long>(c.want.size())), c.want) << c.name;
  }
}

TEST(ClassicRun, OptimisationLineOnlyWhenVerbose) {
  for (const int iverb : {0, 1, 2}) {
    ScratchFiles f("verbose", kData, "5 1 100 7 1 1 " + std::to_string(iverb) + "\n0 0\n" + kSearchRecord);
    run_classic(f.units());
    int found = 0;
    for (const auto& l : f.report()) found += l.rfind(" call optimisation with f1 = ", 0) == 0;
    EXPECT_EQ(found, iverb == 1 ? 1 : 0) << "iverb " << iverb;
  }
}

// A search mode outside 1..6 sets no angle, and every trial reads the next search
// record for its ratio and echoes it.
TEST(ClassicRun, UnknownModeReadsARecordAtEveryTrial) {
  const char* const stars =
      "                   *******************************************************************|\n|\n|\n";
  for (const std::int32_t mode : {0, 7, -3}) {
    ScratchFiles f("unknown-mode", kData,
                   std::to_string(mode) + " 2 100 5 1 1 0\n0 0\n1 2 3 4 0.25\n11 12 13 14 0.5\n");
    const ClassicRun run = run_classic(f.units());
    std::string report;
    for (const auto& l : f.report()) report += l + "\n";
    const std::string echoes =
        std::string("                       PARAMETRES CHOISIS,  SIGMA 1   DIR=  1  PEND= 2               *|\n"
                    "                   *    SIGMA 3  DIR=  3  PEND= 4   R= 0.2500                        *|\n") +
        stars +
        "                       PARAMETRES CHOISIS,  SIGMA 1   DIR= 11  PEND=12               *|\n"
        "                   *    SIGMA 3  DIR= 13  PEND=14   R= 0.5000                        *|\n" +
        stars;
    EXPECT_NE(report.find(echoes), std::string::npos) << "mode " << mode;
    // Both candidates have every angle 0; the first solution is one of the two ratios.
    EXPECT_EQ(run.search.tensor.x[0], 0.0f) << "mode " << mode;
    EXPECT_TRUE(run.search.tensor.ratio() == 0.25f || run.search.tensor.ratio() == 0.5f) << "mode " << mode;
  }
}

}  // namespace
}  // namespace tavrin::classic
