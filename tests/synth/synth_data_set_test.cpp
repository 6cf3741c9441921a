// The data set tavrin-synth writes, read back through the program's own data loop: the
// vectors drawn come back within the whole-degree rounding, identifiers and marks as
// intended, and every option changes what it says and nothing else.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "synth/axes.h"
#include "synth/program_reading.h"
#include "synth_fixture.h"

namespace tavrin::synth {
namespace {

std::vector<ProgramPlane> read_back(const SynthSet& set, const testing::ScratchDir& dir) {
  testing::write_file(dir.file("DATA"), set.data);
  return read_as_program(dir.file("DATA"), nullptr);
}

Vec3 vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

struct RoundTripCase {
  const char* name;
  std::initializer_list<const char*> args;
};

// Rounding to whole degrees moves a vector by at most the hypotenuse of two half
// degrees. The glide direction is the c axis seen across the pole: an error of the c
// axis grows by 1 / sin(26.25 degrees) there, and the pole's own error adds to it.
const double kPoleBound = std::hypot(0.5, 0.5) + 1e-3;
const double kGlideBound = kPoleBound / std::sin(26.25 * 3.141592653589793 / 180.0) + kPoleBound;

TEST(SynthRoundTrip, DataDecodeWithinRoundingOfTheVectorsDrawn) {
  const RoundTripCase cases[] = {
      {"one group", {"--grains", "100"}},
      {"three turned groups, two planes a grain", {"--grains", "90", "--groups", "3", "--planes-per-grain", "2", "--seed", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDir dir;
    std::vector<const char*> args = {"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6", "--out", "unused"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<const char*> argv = {"tavrin-synth"};
    argv.insert(argv.end(), args.begin(), args.end());
    const SynthSet set = synthesize(synth_app::parse_options(static_cast<int>(argv.size()), argv.data()).options);
    const std::vector<ProgramPlane> read = read_back(set, dir);
    ASSERT_EQ(read.size(), set.planes.size());
    double worst_pole = 0.0, worst_glide = 0.0;
    for (std::size_t i = 0; i < read.size(); ++i) {
      const SynthPlane& drawn = set.planes[i];
      const Vec3 pole = vec(read[i].pole), glide = vec(read[i].glide);
      // Pole and glide may both come back reversed (the program chooses the pole's
      // sense), never one without the other: the shear stress depends on their pairing.
      const double sense = dot(pole, drawn.pole) < 0.0 ? -1.0 : 1.0;
      const double pole_off = line_angle_deg(pole, drawn.pole);
      const double glide_off = std::acos(std::clamp(sense * dot(glide, drawn.glide), -1.0, 1.0)) * 180.0 / 3.141592653589793;
      worst_pole = std::max(worst_pole, pole_off);
      worst_glide = std::max(worst_glide, glide_off);
      EXPECT_LE(pole_off, kPoleBound) << "plane " << i + 1;
      EXPECT_LE(glide_off, kGlideBound) << "plane " << i + 1;
      EXPECT_EQ(read[i].id, drawn.grain_id + 100 * drawn.group + 300 * drawn.repeat) << "plane " << i + 1;
      EXPECT_EQ(read[i].itw, drawn.twinned ? 1 : -1) << "plane " << i + 1;
    }
    std::printf("%s: pole within %.2f deg (bound %.2f), glide within %.2f deg (bound %.2f)\n", c.name, worst_pole,
                kPoleBound, worst_glide, kGlideBound);
  }
}

// The marks: the fraction asked for, on the planes of highest shear stress, and the
// misclassified planes are exactly the ones turned.
TEST(SynthDataSet, TwinnedAreThePlanesOfHighestShearStress) {
  struct Case {
    const char* twinned;
    const char* flip;
    const char* planes_per_grain;
    int planes, twinned_count, flipped;
  } cases[] = {
      {"0.4", "0", "3", 150, 60, 0},
      {"0.25", "0", "1", 50, 13, 0},  // 12.5 rounds up
      {"0.5", "0.1", "2", 100, 50, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("twinned ") + c.twinned + " flip " + c.flip);
    const SynthSet set = synthesize(testing::options_of({"--sigma1", "90/0", "--sigma3", "0/0", "--ratio", "0.5",
                                                         "--grains", "50", "--twinned", c.twinned, "--flip", c.flip,
                                                         "--planes-per-grain", c.planes_per_grain, "--out", "unused"}));
    ASSERT_EQ(static_cast<int>(set.planes.size()), c.planes);
    EXPECT_EQ(set.flipped, c.flipped);
    // Undo the misclassification: what is left is the rank rule.
    float lowest_twinned = 1e9f, highest_untwinned = -1e9f;
    int marked = 0;
    for (const auto& p : set.planes) {
      const bool by_stress = p.twinned != p.flipped;
      marked += by_stress;
      if (by_stress) lowest_twinned = std::min(lowest_twinned, p.tau);
      else highest_untwinned = std::max(highest_untwinned, p.tau);
    }
    EXPECT_EQ(marked, c.twinned_count);
    EXPECT_GE(lowest_twinned, highest_untwinned);
    const int flipped = static_cast<int>(std::count_if(set.planes.begin(), set.planes.end(), [](const SynthPlane& p) { return p.flipped; }));
    EXPECT_EQ(flipped, c.flipped);
    // The planes of each grain are numbered 0.. in file order.
    for (std::size_t i = 1; i < set.planes.size(); ++i) {
      if (set.planes[i].grain_id == set.planes[i - 1].grain_id) {
        EXPECT_EQ(set.planes[i].repeat, set.planes[i - 1].repeat + 1);
      }
    }
  }
}

// Two events: each twins the fraction asked of the planes it acts on, those of highest
// shear stress under its own tensor; a plane is marked when either twinned it, and in
// the populations model an event acts on its own grains only.
TEST(SynthDataSet, TwoEventsTwinTheirOwnPlanesAndTheMarkIsTheUnion) {
  struct Case {
    const char* model;
    const char* twinned_b;
    int acting_a, acting_b, by_a, by_b;
  } cases[] = {
      {"both", "0.3", 150, 150, 60, 45},
      {"populations", "0.5", 60, 90, 24, 45},  // --population-b 0.6 of 50 grains
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    std::vector<const char*> args = {"--sigma1", "120/0", "--sigma3", "30/0", "--ratio", "0.5", "--sigma1-b", "0/80",
                                     "--sigma3-b", "180/10", "--ratio-b", "0.4", "--grains", "50", "--twinned-b",
                                     c.twinned_b, "--events-model", c.model, "--out", "unused"};
    if (std::string(c.model) == "populations") args.insert(args.end(), {"--population-b", "0.6"});
    std::vector<const char*> argv = {"tavrin-synth"};
    argv.insert(argv.end(), args.begin(), args.end());
    const SynthSet set = synthesize(synth_app::parse_options(static_cast<int>(argv.size()), argv.data()).options);
    ASSERT_TRUE(set.tensor_b.has_value());
    int acting[2] = {0, 0}, by[2] = {0, 0}, both = 0, twinned = 0;
    float lowest[2] = {1e9f, 1e9f}, highest[2] = {-1e9f, -1e9f};  // of the twinned and untwinned acted on
    for (const auto& p : set.planes) {
      const bool population_model = std::string(c.model) == "populations";
      const bool acts[2] = {!population_model || p.population == 0, !population_model || p.population == 1};
      const bool marks[2] = {p.by_a, p.by_b};
      const float tau[2] = {p.tau, p.tau_b};
      for (int e = 0; e < 2; ++e) {
        if (!acts[e]) {
          EXPECT_FALSE(marks[e]);
          continue;
        }
        ++acting[e];
        by[e] += marks[e];
        if (marks[e]) lowest[e] = std::min(lowest[e], tau[e]);
        else highest[e] = std::max(highest[e], tau[e]);
      }
      EXPECT_EQ(p.twinned, p.by_a || p.by_b);
      both += p.by_a && p.by_b;
      twinned += p.twinned;
    }
    EXPECT_EQ(acting[0], c.acting_a);
    EXPECT_EQ(acting[1], c.acting_b);
    EXPECT_EQ(by[0], c.by_a);
    EXPECT_EQ(by[1], c.by_b);
    EXPECT_EQ(set.by_a, c.by_a);
    EXPECT_EQ(set.by_b, c.by_b);
    EXPECT_EQ(set.by_both, both);
    EXPECT_EQ(set.twinned, twinned);
    EXPECT_EQ(twinned, c.by_a + c.by_b - both);
    EXPECT_GE(lowest[0], highest[0]);
    EXPECT_GE(lowest[1], highest[1]);
    // The two tensors order the planes differently: neither event's set holds the other's.
    EXPECT_LT(both, std::min(c.by_a, c.by_b));
  }
}

TEST(SynthDataSet, GroupsAreWrittenInTurnedFramesBetweenSeparators) {
  const SynthSet set = synthesize(testing::options_of({"--sigma1", "90/0", "--sigma3", "0/0", "--ratio", "0.5",
                                                       "--grains", "10", "--groups", "3", "--out", "unused"}));
  const auto lines = lines_of(set.data);
  std::vector<std::string> rotations;
  int separators = 0;
  for (std::size_t k = 10; k < lines.size(); ++k) {
    if (k == 10 || lines[k - 1].rfind("  400", 0) == 0) rotations.push_back(lines[k]);
    if (lines[k].rfind("  400", 0) == 0) ++separators;
  }
  EXPECT_EQ(separators, 2);
  ASSERT_EQ(rotations.size(), 3u);
  for (const auto& r : rotations) {
    EXPECT_EQ(r[0], '1') << r;
    EXPECT_NE(r, "1       0    0    0");
  }
  EXPECT_EQ(lines.back(), "  999    0         0    0");
  // Grains 4, 3, 3: identifiers restart in each group, the program adds 100 per group.
  EXPECT_EQ(set.planes.front().id, 1);
  EXPECT_EQ(set.planes.back().id, 203 + 600);
}

TEST(SynthDataSet, SameSeedSameFilesOtherSeedOtherFiles) {
  auto make = [](const char* seed) {
    return synthesize(testing::options_of({"--sigma1", "90/0", "--sigma3", "0/0", "--ratio", "0.5", "--grains", "20",
                                           "--noise", "3", "--flip", "0.1", "--groups", "2", "--seed", seed, "--out", "x"}));
  };
  const SynthSet a = make("7"), b = make("7"), c = make("8");
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(a.parameters, b.parameters);
  EXPECT_NE(a.data, c.data);
}

// The tilt of --noise has the spread asked for: the median angle of a normal law of
// standard deviation s is 0.674 s; with rounding on top, 5 degrees should give about 3.4.
TEST(SynthDataSet, NoiseTiltsMeasuredPolesByTheSpreadAsked) {
  testing::ScratchDir dir;
  const SynthSet set = synthesize(testing::options_of({"--sigma1", "90/0", "--sigma3", "0/0", "--ratio", "0.5",
                                                       "--grains", "150", "--noise", "5", "--out", "unused"}));
  const auto read = read_back(set, dir);
  ASSERT_EQ(read.size(), set.planes.size());
  std::vector<double> off;
  for (std::size_t i = 0; i < read.size(); ++i) off.push_back(line_angle_deg(vec(read[i].pole), set.planes[i].pole));
  std::nth_element(off.begin(), off.begin() + off.size() / 2, off.end());
  const double median = off[off.size() / 2];
  std::printf("noise 5 deg: median pole tilt %.2f deg\n", median);
  EXPECT_GT(median, 2.8);
  EXPECT_LT(median, 4.0);
}

// --grains-from keeps every line of the user's file after the titles, up to the end
// record, and rewrites only the twin-state column.
TEST(SynthDataSet, GrainsFromKeepsTheFileAndMarksItAnew) {
  testing::ScratchDir dir;
  const std::string user_data =
      "T1\nT2\nT3\nT4\nT5\nT6\nT7\nT8\nT9\nT10\n"
      "0       0    0    0\n"
      "   83   37         0    1\n"
      "  153   56         0    1    N\n"
      "  219   36         0    1    M\n"
      "   30   46    D    0    1    M\n"
      "  400\n"
      "1     194    8  266\n"
      "   38   17    G  300    2\n"
      "  255    2         0    2    X\n"
      "  999    0         0    0\n"
      "a line after the end record\n";
  testing::write_file(dir.file("USER"), user_data);
  const std::string user = dir.file("USER");
  const SynthSet set = synthesize(testing::options_of({"--sigma1", "300/45", "--sigma3", "37/7", "--ratio", "0.6",
                                                       "--grains-from", user.c_str(), "--twinned", "0.5", "--out", "x"}));
  ASSERT_EQ(set.planes.size(), 4u);
  EXPECT_EQ(set.grains, 2);
  EXPECT_EQ(set.twinned, 2);
  const auto in = lines_of(user_data), out = lines_of(set.data);
  ASSERT_EQ(out.size(), in.size() - 1);  // nothing after the end record
  int plane = 0;
  for (std::size_t k = 10; k < out.size(); ++k) {
    const bool twin_line = in[k].size() >= 30 && in[k][29] != ' ';
    if (!twin_line) {
      EXPECT_EQ(out[k], in[k]);
      continue;
    }
    EXPECT_EQ(out[k].substr(0, 29), in[k].substr(0, 29));
    EXPECT_EQ(out[k][29], set.planes[plane].twinned ? 'M' : 'N');
    ++plane;
  }
  EXPECT_EQ(plane, 4);
  EXPECT_EQ(set.planes[3].id, 102);
}

}  // namespace
}  // namespace tavrin::synth
