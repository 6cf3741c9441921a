// The classic run: parameter echo, selection records and their echo, the optimisation
// line, and a search mode outside those defined, each case on the same two grains
// (planes 1 twinned, 301 and 2 untwinned); then the reference sets, whose reported
// numbers must be those of the core's inversion, alone or two at once on threads.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classic/classic_run.h"
#include "core/inversion.h"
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

// --- The classic run and the core's whole inversion ----------------------------------------

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Every number of a solution, the shear stresses and the order, as bits.
std::vector<std::uint32_t> bits(const core::Solution& search, const core::Solution& optimized,
                                const std::vector<float>& shear, const std::vector<std::int32_t>& order) {
  std::vector<std::uint32_t> b;
  for (const core::Solution* s : {&search, &optimized}) {
    for (const float v : s->tensor.x) b.push_back(std::bit_cast<std::uint32_t>(v));
    b.push_back(std::bit_cast<std::uint32_t>(s->misfit));
    b.push_back(std::bit_cast<std::uint32_t>(s->threshold));
    b.push_back(static_cast<std::uint32_t>(s->rank));
  }
  for (const float v : shear) b.push_back(std::bit_cast<std::uint32_t>(v));
  for (const std::int32_t p : order) b.push_back(static_cast<std::uint32_t>(p));
  return b;
}

struct ReferenceRun {
  ClassicRun run;
  core::InversionSettings settings;
};

// The classic run of a reference set, and its settings as the core takes them.
ReferenceRun reference_run(const std::string& name) {
  const std::string dir = std::string(TAVRIN_SOURCE_DIR) + "/tests/e2e/reference/" + name + "/";
  ScratchFiles f(name, file_text(dir + "DATA"), file_text(dir + "PARAMETERS"));
  ReferenceRun r{run_classic(f.units()), {}};
  r.settings.mode = r.run.settings.mode;
  r.settings.trials = r.run.settings.ntrial;
  r.settings.ipct = r.run.settings.ipct;
  r.settings.seed = r.run.settings.iseed;
  r.settings.max_steps = r.run.settings.maxit;
  r.settings.record = r.run.search_record;
  return r;
}

// The report's numbers are those of the core's inversion on the same data and settings,
// and two of the reference inversions run at once on two threads still give them.
TEST(ClassicRun, ReferenceSetsGiveTheCoresInversionAloneAndOnTwoThreads) {
  const char* const names[] = {"groups-mode2", "misclass-mode3", "mode5-fixed", "small-trace"};
  std::vector<ReferenceRun> runs;
  std::vector<std::vector<std::uint32_t>> reported;
  for (const char* name : names) {
    runs.push_back(reference_run(name));
    const ClassicRun& c = runs.back().run;
    ASSERT_GT(c.data.size(), 0) << name;
    reported.push_back(bits(c.search, c.optimized, c.shear, c.order));
    const core::InversionResult alone = core::invert(c.data, runs.back().settings);
    EXPECT_EQ(alone.twinned_needed, c.twinned_needed) << name;
    EXPECT_EQ(bits(alone.search, alone.optimized, alone.shear, alone.order), reported.back()) << name;
  }

  core::InversionResult first, second;
  std::thread a([&] { first = core::invert(runs[0].run.data, runs[0].settings); });
  std::thread b([&] { second = core::invert(runs[1].run.data, runs[1].settings); });
  a.join();
  b.join();
  EXPECT_EQ(bits(first.search, first.optimized, first.shear, first.order), reported[0]);
  EXPECT_EQ(bits(second.search, second.optimized, second.shear, second.order), reported[1]);
}

}  // namespace
}  // namespace tavrin::classic
