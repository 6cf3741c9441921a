// The DATA file read into the twin data set: c axes, poles and glide directions,
// identifiers, selection, the measurement listing and the twin counts. The DATA texts
// start at the first rotation record (the title lines belong to the run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/data_reading.h"
#include "classic/report_echo.h"
#include "scratch_files.h"

namespace tavrin::classic {
namespace {

using testing::ScratchFiles;
using Lines = std::vector<std::string>;

// Switch 0: the rotation angles are not applied, as the case "angles without the switch rotate
// nothing" shows.
constexpr const char* kNoRotation = "0       0    0    0\n";
// Trend 0 and plunge 90 put grain 1's c axis straight up, (0, 0, 1) in the listing.
constexpr const char* kVerticalCAxis = "    0   90         0    1\n";
// The end record. Any records after it are not read.
constexpr const char* kEnd = "  999\n";

// These are the fields of RunSettings that the reading uses. The defaults list the measurements,
// ask for 100 % of the twinned planes and select nothing. Cases set them with designated
// initialisers, which must follow this field order.
struct LoopSettings {
  std::int32_t noprt = 0;
  std::int32_t ipct = 100;
  std::int32_t nsel = 0;
  std::vector<std::int32_t> list = {};
};

// The echo writes into the scratch report that f.report() returns. read_twin_data throws
// records::RecordError on a refused record.
DataReading read(ScratchFiles& f, const LoopSettings& set = {}) {
  RunSettings s;
  s.noprt = set.noprt;
  s.ipct = set.ipct;
  s.nsel = set.nsel;
  s.list = set.list;
  // Only noprt 1 turns the listing off; 0, 2 and other values list.
  ReportEcho echo(f.units(), s.noprt != 1);
  return read_twin_data(f.units(), s, &echo);
}

// Signed identifiers of the kept planes, in plane order.
std::vector<std::int32_t> kept(const DataReading& r) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < r.data.size(); ++i) ids.push_back(r.data.identifier(i) * (r.data.twinned(i) ? 1 : -1));
  return ids;
}

TEST(DataReading, VerticalCAxisGrainIsListedWhole) {
  ScratchFiles f("vertical-grain", std::string(kNoRotation) + kVerticalCAxis + "    0   64         0    1    M\n" + kEnd);
  const DataReading s = read(f, {});
  const Lines want = {
      "         LES ROTATIONS SONT DE     0       0       0|",
      "|",
      "  AXE C    0   90         0    1        0.000   0.000   1.000|",
      "|",
      "  MACLE    0   64         0    1    M   0.438   0.000   0.899      26.0                   -0.899   0.000   0.438|",
      "|",
      "         ******************************************|",
      "|",
      "|",
      " NOMBRE DE MACLES       1.|",
      "  NOMBRE DE NON MACLES       0.|",
      "  POURCENTAGE    1|",
      "|",
      "         ******************************************|",
      "|",
  };
  EXPECT_EQ(f.report(), want);
  EXPECT_EQ(s.data.size(), 1);
  EXPECT_EQ(s.twinned_needed, 1);
  EXPECT_NEAR(s.data.plane(0).pole[0], 0.438f, 5e-4f);
  EXPECT_NEAR(s.data.plane(0).pole[2], 0.899f, 5e-4f);
  EXPECT_NEAR(s.data.plane(0).glide[0], -0.899f, 5e-4f);
  EXPECT_NEAR(s.data.plane(0).glide[2], 0.438f, 5e-4f);
}

TEST(DataReading, CAxisFromTrendAndPlungeOrStageAngles) {
  struct Case {
    const char* name;
    const char* rotation;
    const char* record;
    const char* want;  // the AXE C line
  };
  const Case cases[] = {
      {"trend 0 points the upward end south", kNoRotation, "    0    0         0    1",
       "  AXE C    0    0         0    1        0.000  -1.000   0.000|"},
      {"trend 360 is trend 0", kNoRotation, "  360    0         0    1",
       "  AXE C  360    0         0    1        0.000  -1.000   0.000|"},
      {"trend 90 points the upward end west", kNoRotation, "   90    0         0    1",
       "  AXE C   90    0         0    1       -1.000   0.000   0.000|"},
      {"stage angles, G side, inner tilt past 270", kNoRotation, "    0   30    G  300    1",
       "  AXE C    0   30    G  300    1       -0.250   0.866   0.433|"},
      {"stage angles, D side", kNoRotation, "    0   30    D  300    1",
       "  AXE C    0   30    D  300    1        0.250   0.866   0.433|"},
      {"stage angles, inner tilt below 270", kNoRotation, "    0    0    D  100    1",
       "  AXE C    0    0    D  100    1        0.000  -0.985  -0.174|"},
      {"stage angles turned by the first reading", kNoRotation, "   90   30    G  300    1",
       "  AXE C   90   30    G  300    1       -0.866  -0.250   0.433|"},
      {"group rotation about the vertical", "1      90    0    0\n", "    0   30         0    1",
       "  AXE C    0   30         0    1        0.866   0.000   0.500|"},
      {"a rotated axis pointing down is turned up", "1       0  180    0\n", "    0   30         0    1",
       "  AXE C    0   30         0    1        0.000   0.866   0.500|"},
      {"angles without the switch rotate nothing", "0       0  180    0\n", "    0   30         0    1",
       "  AXE C    0   30         0    1        0.000  -0.866   0.500|"},
  };
  // Each case writes its own rotation record, so the switch and the angles differ from case to
  // case.
  for (const auto& c : cases) {
    ScratchFiles f("c-axis", std::string(c.rotation) + c.record + "\n" + kEnd);
    read(f);
    const Lines got = f.report();
    ASSERT_GT(got.size(), 2u) << c.name;
    EXPECT_EQ(got[2], c.want) << c.name;
  }
}

// The c axis at trend 100, plunge 45 is not along any of these poles, so every plane has a glide
// direction. Upper-case D negates the pole's horizontal part and keeps its vertical part: (0, 1,
// 0) becomes (0, -1, 0), and (0.438, 0, 0.899) becomes (-0.438, 0, 0.899).
TEST(DataReading, PoleSideLetter) {
  struct Case {
    const char* record;
    float x, y, z;
  };
  const Case cases[] = {
      {"   90    0         0    1    M", 0, 1, 0},
      {"   90    0    D    0    1    M", 0, -1, 0},
      {"   90    0    d    0    1    M", 0, 1, 0},  // only an upper-case D turns the pole
      {"    0   64         0    1    M", 0.438f, 0, 0.899f},
      {"    0   64    D    0    1    M", -0.438f, 0, 0.899f},
  };
  for (const auto& c : cases) {
    ScratchFiles f("pole", std::string(kNoRotation) + "  100   45         0    1\n" + c.record + "\n" + kEnd);
    const DataReading s = read(f, {});
    ASSERT_EQ(s.data.size(), 1) << c.record;
    EXPECT_NEAR(s.data.plane(0).pole[0], c.x, 5e-4f) << c.record;
    EXPECT_NEAR(s.data.plane(0).pole[1], c.y, 5e-4f) << c.record;
    EXPECT_NEAR(s.data.plane(0).pole[2], c.z, 5e-4f) << c.record;
    // The glide direction is a unit vector in the plane.
    const float g1 = s.data.plane(0).glide[0], g2 = s.data.plane(0).glide[1], g3 = s.data.plane(0).glide[2];
    // Unit length and zero dot product with the pole are checked to 1e-5 on every case, the turned
    // poles included.
    EXPECT_NEAR(g1 * g1 + g2 * g2 + g3 * g3, 1.0f, 1e-5f);
    EXPECT_NEAR(g1 * s.data.plane(0).pole[0] + g2 * s.data.plane(0).pole[1] + g3 * s.data.plane(0).pole[2], 0.0f, 1e-5f);
  }
}

// The mark appears once the angle is more than 3 degrees from 26. 23.0 and 28.0 stay unmarked,
// while 30.0 and 22.0 carry TROP IMPORTANT, for twinned and untwinned planes alike.
TEST(DataReading, AngleFarFromTwentySixDegreesIsMarked) {
  // Under a vertical c axis the angle to the pole is 90 degrees less the elevation.
  struct Case {
    const char* record;
    const char* want;
  };
  const Case cases[] = {
      {"    0   64         0    1    M",
       "  MACLE    0   64         0    1    M   0.438   0.000   0.899      26.0                   -0.899   0.000   0.438|"},
      {"    0   62         0    1    M",
       "  MACLE    0   62         0    1    M   0.469   0.000   0.883      28.0                   -0.883   0.000   0.469|"},
      {"    0   60         0    1    M",
       "  MACLE    0   60         0    1    M   0.500   0.000   0.866      30.0  TROP IMPORTANT   -0.866   0.000   0.500|"},
      {"    0   67         0    1    N",
       "  MACLE    0   67         0    1    N   0.391   0.000   0.921      23.0                   -0.921   0.000   0.391|"},
      {"    0   68         0    1    N",
       "  MACLE    0   68         0    1    N   0.375   0.000   0.927      22.0  TROP IMPORTANT   -0.927   0.000   0.375|"},
  };
  for (const auto& c : cases) {
    ScratchFiles f("angle", std::string(kNoRotation) + kVerticalCAxis + c.record + "\n" + kEnd);
    read(f);
    const Lines got = f.report();
    ASSERT_GT(got.size(), 4u);
    EXPECT_EQ(got[4], c.want);
  }
}

// Trend 90, plunge 0 is (-1, 0, 0). Its dot product with the pole (0.438, 0, 0.899) is negative,
// so (1, 0, 0) is used instead. The angle becomes 64 and the glide direction flips to (0.899, 0,
// -0.438).
TEST(DataReading, CAxisIsTakenAtAnAcuteAngleToThePole) {
  // The c axis of trend 90 has its upward end toward west, at 116 degrees from the pole;
  // the other end is taken, so the angle is 64 and the glide direction points east.
  ScratchFiles f("sense", std::string(kNoRotation) + "   90    0         0    1\n" +
                            "    0   64         0    1    M\n" + kEnd);
  read(f);
  const Lines got = f.report();
  ASSERT_GT(got.size(), 4u);
  EXPECT_EQ(got[4],
            "  MACLE    0   64         0    1    M   0.438   0.000   0.899      64.0  TROP IMPORTANT    0.899   0.000  -0.438|");
}

// The record "  400" starts rotation group 1, and its identifiers gain 100. Consecutive planes
// with the same number gain 300 per repeat, untwinned ones included: 107, 407, 707. Plane 8
// interrupts the run, so the next 7 is built as 107 again.
TEST(DataReading, IdentifiersTakeGroupAndRepeatOffsets) {
  ScratchFiles f("identifiers", std::string(kNoRotation) +
                                  "    0   90         0  107\n"
                                  "    0   64         0  107    M\n"
                                  "  400\n" + kNoRotation +
                                  "    0   90         0    7\n"
                                  "    0   64         0    7    M\n"  // new group: no repeat offset
                                  "    0   64         0    7    M\n"
                                  "    0   64         0    7    N\n"
                                  "    0   64         0    8    M\n"
                                  "    0   64         0    7    M\n" + kEnd);
  const DataReading s = read(f, {});
  EXPECT_EQ(kept(s), (std::vector<std::int32_t>{107, 107, 407, -707, 108, 107}));
  // Each plane keeps its rotation group (from 0) and grain (its c axis, from 1).
  for (int i = 0; i < s.data.size(); ++i) {
    // Groups count from 0 and grains from 1 across groups, so the second group's only c axis is
    // grain 2.
    EXPECT_EQ(s.data.group(i), i == 0 ? 0 : 1) << "plane " << i;
    EXPECT_EQ(s.data.grain(i), i == 0 ? 1 : 2) << "plane " << i;
  }
  const Lines got = f.report();
  EXPECT_EQ(got[5], "         LES ROTATIONS SONT DE     0       0       0|");
  EXPECT_EQ(got[7], "  AXE C    0   90         0  107        0.000   0.000   1.000|");
}

// The list matches built identifiers, so 303 removes only the repeat. nsel 1, 5 and -1 all remove
// the listed planes. nsel 2 keeps the listed twinned planes and every untwinned one. With an empty
// list it keeps nothing at all, untwinned planes included.
TEST(DataReading, SelectionRules) {
  // Planes 1 (twinned), 2 (untwinned), 3 (twinned) and its repeat 303 (untwinned).
  const std::string data = std::string(kNoRotation) + kVerticalCAxis +
                           "    0   64         0    1    M\n"
                           "    0   64         0    2    N\n"
                           "    0   64         0    3    M\n"
                           "    0   64         0    3    N\n" + kEnd;
  struct Case {
    const char* name;
    LoopSettings setup;
    std::vector<std::int32_t> want;
  };
  const Case cases[] = {
      {"no selection ignores the list", {.nsel = 0, .list = {1}}, {1, -2, 3, -303}},
      {"remove listed, untwinned too", {.nsel = 1, .list = {1, 2}}, {3, -303}},
      {"remove by the built identifier", {.nsel = 1, .list = {303}}, {1, -2, 3}},
      {"other values remove", {.nsel = 5, .list = {3}}, {1, -2, -303}},
      {"negative values remove", {.nsel = -1, .list = {1}}, {-2, 3, -303}},
      {"keep listed keeps every untwinned plane", {.nsel = 2, .list = {3}}, {-2, 3, -303}},
      {"keep with an empty list keeps nothing", {.nsel = 2, .list = {}}, {}},
      {"remove with an empty list removes nothing", {.nsel = 1, .list = {}}, {1, -2, 3, -303}},
  };
  // Each case gets fresh scratch files, since the reading consumes its DATA.
  for (const auto& c : cases) {
    ScratchFiles f("selection", data);
    const DataReading s = read(f, c.setup);
    EXPECT_EQ(kept(s), c.want) << c.name;
  }
}

// Plane 307 is removed but still counts as a repeat, so the third 7 is built as 607, not 307.
TEST(DataReading, RepeatNumberingCountsRemovedPlanes) {
  ScratchFiles f("removed-repeat", std::string(kNoRotation) + kVerticalCAxis +
                                     "    0   64         0    7    M\n"
                                     "    0   64         0    7    M\n"
                                     "    0   64         0    7    M\n" + kEnd);
  const DataReading s = read(f, {.nsel = 1, .list = {307}});
  EXPECT_EQ(kept(s), (std::vector<std::int32_t>{7, 607}));
}

TEST(DataReading, NoListingKeepsEveryValue) {
  const std::string data = std::string(kNoRotation) + "  100   45         0    1\n"
                           "   16    4         0    1    N\n"
                           "  157   19         0    1    M\n" + kEnd;
  ScratchFiles listed("listed", data);
  // noprt 2 lists the measurements like 0 does.
  const DataReading a = read(listed, {.noprt = 2});  // only 1 suppresses the listing
  ScratchFiles quiet("quiet", data);
  const DataReading b = read(quiet, {.noprt = 1});

  const Lines want = {
      "         LES ROTATIONS SONT DE     0       0       0|",
      "|",
      "         ******************************************|",
      "|",
      "|",
      " NOMBRE DE MACLES       1.|",
      "  NOMBRE DE NON MACLES       1.|",
      "  POURCENTAGE    1|",
      "|",
      "         ******************************************|",
      "|",
  };
  EXPECT_EQ(quiet.report(), want);
  // The listing only adds five lines; the counts block is the same either way.
  EXPECT_EQ(listed.report().size(), want.size() + 5);
  EXPECT_EQ(a.twinned_needed, b.twinned_needed);
  ASSERT_EQ(a.data.size(), 2);
  ASSERT_EQ(b.data.size(), 2);
  // Exact equality: listing the values must not change any stored float.
  for (int i = 0; i < 2; ++i) {
    const core::TwinPlane pa = a.data.plane(i), pb = b.data.plane(i);
    EXPECT_EQ(pa.pole, pb.pole);
    EXPECT_EQ(pa.glide, pb.glide);
    EXPECT_EQ(pa.identifier, pb.identifier);
    EXPECT_EQ(pa.twinned, pb.twinned);
  }
}

TEST(DataReading, CountsAndRequiredTwinnedPlanes) {
  std::string ten;
  // Ten twinned planes with grain numbers 1 to 10, right-aligned to end in column 25. The numbers
  // are distinct, so no repeat offset applies.
  for (int k = 1; k <= 10; ++k) ten += "    0   64         0  " + std::string(k < 10 ? "  " : " ") + std::to_string(k) + "    M\n";
  struct Case {
    const char* name;
    std::string records;
    std::int32_t ipct;
    std::int32_t ndat, nmcrit;
    const char* twinned;
    const char* untwinned;
    const char* required;
  };
  // The required count is ipct % of the twinned planes, truncated: 75 % of 10 = 7.5 gives 7. With
  // no planes the count is 0 and POURCENTAGE 0.
  const Case cases[] = {
      {"75 % of 10 is truncated", ten, 75, 10, 7, " NOMBRE DE MACLES      10.|", "  NOMBRE DE NON MACLES       0.|",
       "  POURCENTAGE    7|"},
      {"100 % of 10", ten, 100, 10, 10, " NOMBRE DE MACLES      10.|", "  NOMBRE DE NON MACLES       0.|",
       "  POURCENTAGE   10|"},
      {"c axes only", "", 80, 0, 0, " NOMBRE DE MACLES       0.|", "  NOMBRE DE NON MACLES       0.|",
       "  POURCENTAGE    0|"},
  };
  for (const auto& c : cases) {
    ScratchFiles f("counts", std::string(kNoRotation) + kVerticalCAxis + c.records + kEnd);
    const DataReading s = read(f, {.noprt = 1, .ipct = c.ipct});
    EXPECT_EQ(s.data.size(), c.ndat) << c.name;
    EXPECT_EQ(s.twinned_needed, c.nmcrit) << c.name;
    const Lines got = f.report();
    ASSERT_EQ(got.size(), 11u) << c.name;
    EXPECT_EQ(got[5], c.twinned) << c.name;
    EXPECT_EQ(got[6], c.untwinned) << c.name;
    EXPECT_EQ(got[7], c.required) << c.name;
  }
}

TEST(DataReading, RefusedRecordsNameTheDataLine) {
  struct Case {
    const char* name;
    std::string data;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"twin plane before any c axis", std::string(kNoRotation) + "   16    4         0    1    N\n" + kEnd,
       "Twin-plane record before the first c-axis record in file '@' at line 2 (unit 4): found '   16    4         0    1    N'"},
      {"identifier 0", std::string(kNoRotation) + kVerticalCAxis + "    0   64         0    0    M\n" + kEnd,
       "Twin-plane identifier must be positive in file '@' at line 3 (unit 4): found '0' from '    0   64         0    0    M'"},
      {"negative identifier", std::string(kNoRotation) + kVerticalCAxis + "    0   64         0   -5    M\n" + kEnd,
       "Twin-plane identifier must be positive in file '@' at line 3 (unit 4): found '-5' from '    0   64         0   -5    M'"},
      {"pole along the c axis", std::string(kNoRotation) + "    0   30         0    1\n  270   30         0    1    M\n" + kEnd,
       "Twin plane parallel to its c axis has no glide direction in file '@' at line 3 (unit 4): found '  270   30         0    1    M'"},
  };
  for (const auto& c : cases) {
    ScratchFiles f("refused", c.data);
    try {
      read(f, {.noprt = 1});
      ADD_FAILURE() << c.name << ": no error";
    } catch (const records::RecordError& e) {
      std::string want = c.diagnostic;
      // '@' stands for the scratch file's path, which changes from run to run, so it is replaced
      // by the path the error reports.
      want.replace(want.find('@'), 1, e.file());
      EXPECT_EQ(e.diagnostic(), want) << c.name;
      EXPECT_EQ(e.unit(), kDataUnit);
    }
  }
}

TEST(DataReading, RemovedPlanesAreCheckedToo) {
  // The identifier check applies before the selection removes the plane.
  ScratchFiles f("removed-zero", std::string(kNoRotation) + kVerticalCAxis + "    0   64         0    0    M\n" + kEnd);
  // nsel 2 with an empty list would keep no plane at all, yet the zero identifier still stops the
  // reading.
  EXPECT_THROW(read(f, {.nsel = 2, .list = {}}), records::RecordError);
}

TEST(DataReading, FiveHundredPlanesFitAndTheNextStops) {
  std::string planes;
  for (int k = 1; k <= 500; ++k) planes += "    0   64         0    1    M\n";
  ScratchFiles full("full", std::string(kNoRotation) + kVerticalCAxis + planes + kEnd);
  const DataReading full_read = read(full, {.noprt = 1});
  EXPECT_EQ(full_read.data.size(), 500);

  // The 501st plane stops the run, unless the selection removes it.
  ScratchFiles over("over", std::string(kNoRotation) + kVerticalCAxis + planes + "    0   64         0    2    M\n" + kEnd);
  try {
    read(over, {.noprt = 1});
    ADD_FAILURE() << "no error";
  } catch (const records::RecordError& e) {
    EXPECT_EQ(e.message(), "More than 500 twin planes to keep");
    EXPECT_EQ(e.line(), 503);
  }
  ScratchFiles removed("removed", std::string(kNoRotation) + kVerticalCAxis + planes + "    0   64         0    2    M\n" + kEnd);
  // Removing identifier 2 keeps the total at 500, so the limit counts only planes that are kept.
  const DataReading removed_read = read(removed, {.noprt = 1, .nsel = 1, .list = {2}});
  EXPECT_EQ(removed_read.data.size(), 500);
}

}  // namespace
}  // namespace tavrin::classic
