// Grains and indexed twins on small maps built here: a host crossed by a twin lamella, a
// twin of a twin, a stray point, and the e planes' traces of a grain of known attitude.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "maps/calcite_symmetry.h"
#include "maps/grain_growth.h"
#include "maps/grain_statistics.h"
#include "maps/map_sample.h"
#include "maps/twin_boundaries.h"
#include "maps/twin_traces.h"

namespace tavrin::maps {
namespace {

constexpr auto kFrame = tables::CrystalFrame::XAlongA;

// A square calcite map of rows x cols points, step 1, each point's orientation given;
// a point of orientation w = 0 is not indexed.
EbsdMap square_map(int rows, int cols, const std::function<Quaternion(int, int)>& at) {
  EbsdMap m;
  m.path = "built.ctf";
  m.phases.push_back({1, "Calcite", "-3m", true, 0});
  m.grid = {false, rows, cols, cols, 0.0, 0.0, 1.0, 1.0};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Quaternion q = at(r, c);
      const bool indexed = q[0] != 0.0 || q[1] != 0.0 || q[2] != 0.0 || q[3] != 0.0;
      m.orientation.push_back({static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                               static_cast<float>(q[3])});
      m.phase.push_back(indexed ? 1 : 0);
      m.quality.push_back(0.3F);
    }
  }
  return m;
}

const Quaternion kHost = from_bunge({20.0, 35.0, 50.0});
const Quaternion kOther = from_bunge({110.0, 70.0, 5.0});
// The host's twin on e plane e: turned 180 degrees about that plane's pole (crystal frame).
Quaternion twin_of(const Quaternion& host, int e) {
  return normalized(multiply(CalciteSymmetry(kFrame).twin_law(e), host));
}

MapSample sample_of(const EbsdMap& m, MapOptions o = {}) {
  o.crystal = kFrame;
  return map_sample(m, nullptr, o);
}

TEST(MapGrains, SymmetricEquivalentsAreOneOrientation) {
  const CalciteSymmetry s(kFrame);
  for (const Quaternion& r : s.rotations()) {
    EXPECT_LT(s.disorientation_deg(kHost, multiply(r, kHost)), 1e-6);
  }
  const Quaternion turned = multiply(axis_angle({0.0, 0.0, 1.0}, 7.0), kHost);
  EXPECT_NEAR(s.disorientation_deg(kHost, turned), 7.0, 1e-9);
  // Twin laws are no symmetry: each twin lies far from its host, and exactly on its law.
  for (int e = 0; e < 3; ++e) {
    EXPECT_GT(s.disorientation_deg(kHost, twin_of(kHost, e)), 60.0);
    const auto dev = s.twin_law_deviations_deg(kHost, twin_of(kHost, e));
    for (int k = 0; k < 3; ++k) {
      if (k == e) EXPECT_LT(dev[k], 1e-5);
      else EXPECT_GT(dev[k], 20.0);
    }
  }
}

TEST(MapGrains, BungeAnglesSurviveTheQuaternion) {
  for (const tables::BungeAngles a : {tables::BungeAngles{20, 35, 50}, {300, 170, 10}, {45, 0, 0}, {10, 180, 0}}) {
    const tables::BungeAngles back = to_bunge(from_bunge(a));
    const tables::Matrix3 g = tables::bunge_matrix(a), h = tables::bunge_matrix(back);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(g[i][j], h[i][j], 1e-12);
    }
  }
}

// Left half: a host crossed by a lamella of its e2 twin, rows 4 to 6; right half: another
// grain; one stray point of the other orientation inside the host.
EbsdMap lamella_map() {
  return square_map(12, 20, [](int r, int c) {
    if (r == 1 && c == 1) return kOther;
    if (c >= 10) return kOther;
    if (r >= 4 && r <= 6) return twin_of(kHost, 1);
    return kHost;
  });
}

TEST(MapGrains, ALamellaIsJoinedToTheHostItCuts) {
  const MapSample s = sample_of(lamella_map());
  ASSERT_EQ(s.rows.size(), 2U);
  const MapGrainRow& host = s.rows[0];
  EXPECT_EQ(host.grain.twinned, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(host.evidence[1], Evidence::Indexed);
  EXPECT_EQ(host.points, 12 * 10 - 1);
  EXPECT_NEAR(host.twinned_fraction[1], 30.0 / 119.0, 1e-12);
  EXPECT_NEAR(CalciteSymmetry(kFrame).disorientation_deg(from_bunge(host.grain.angles), kHost), 0.0, 1e-4);
  EXPECT_EQ(s.rows[1].grain.twinned, (std::array<bool, 3>{false, false, false}));
  EXPECT_NEAR(s.rows[1].x, 14.5, 1e-12);
  EXPECT_EQ(s.counts.grains_set_aside, 1);  // the stray point
  EXPECT_EQ(s.counts.twin_domains, 1);
  EXPECT_EQ(s.counts.planes_indexed, 1);
  MapOptions lax;
  lax.min_pixels = 1;
  EXPECT_EQ(sample_of(lamella_map(), lax).rows.size(), 3U);
}

TEST(MapGrains, ATwinOfATwinHasNoHostAndIsLeftOut) {
  const Quaternion secondary = twin_of(twin_of(kHost, 0), 2);
  const MapSample s = sample_of(square_map(12, 12, [&](int r, int c) {
    if (r >= 4 && r <= 6) return c >= 5 && c <= 7 ? secondary : twin_of(kHost, 0);
    return kHost;
  }));
  ASSERT_EQ(s.rows.size(), 1U);
  EXPECT_EQ(s.rows[0].grain.twinned, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(s.counts.unhosted_domains, 1);
}

TEST(MapGrains, PointsOfPoorQualityOrOtherPhasesAreNotUsed) {
  EbsdMap m = lamella_map();
  for (std::size_t i = 0; i < m.quality.size(); ++i) {
    if (i % 20 >= 10) m.quality[i] = 2.0F;  // the right half: a MAD over the limit
  }
  EXPECT_EQ(sample_of(m).rows.size(), 1U);
  MapOptions o;
  o.max_mad = 3.0;
  EXPECT_EQ(sample_of(m, o).rows.size(), 2U);
  o.phase = 1;
  m.phases[0].trigonal_high = false;
  EXPECT_THROW(sample_of(m, o), tables::InputError);
}

// A grain of Bunge angles (0, 0, 0) in the x-a frame has c along map Z: its e planes dip
// 26.3 degrees, and their traces run at 0 (e1), 120 (e2) and 60 (e3) degrees from X.
std::array<PlaneTrace, 3> upright_planes() {
  const tables::CalciteGrain g = tables::calcite_grain({0.0, 0.0, 0.0}, kFrame);
  return {plane_trace(g.e_poles[0]), plane_trace(g.e_poles[1]), plane_trace(g.e_poles[2])};
}

TEST(MapTraces, AnUprightGrainsPlanesDipAndStrikeAsWorkedOut) {
  const std::array<PlaneTrace, 3> p = upright_planes();
  const double expected[3] = {0.0, 120.0, 60.0};
  for (int e = 0; e < 3; ++e) {
    EXPECT_NEAR(p[e].dip_deg, 26.26, 0.01) << e;
    EXPECT_NEAR(std::remainder(p[e].azimuth_deg - expected[e], 180.0), 0.0, 1e-9) << e;
  }
}

struct TraceCase {
  double azimuth, trace_angle, min_dip;
  int plane;  // -1 unmatched, -2 ambiguous
};

class TraceMatching : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceMatching, GoesToTheOnePlaneWithinTheAngle) {
  const TraceCase& c = GetParam();
  EXPECT_EQ(matching_plane(c.azimuth, upright_planes(), {c.trace_angle, c.min_dip}), c.plane);
}

INSTANTIATE_TEST_SUITE_P(Cases, TraceMatching,
                         ::testing::Values(TraceCase{2, 5, 15, 0}, TraceCase{-3, 5, 15, 0}, TraceCase{178, 5, 15, 0},
                                           TraceCase{301, 5, 15, 1}, TraceCase{58, 5, 15, 2},
                                           TraceCase{30, 5, 15, -1}, TraceCase{30, 35, 15, -2},
                                           TraceCase{2, 5, 30, -1}));

TEST(MapTraces, ATableOfTracesIsMatchedCountedAndChecked) {
  const tables::CalciteGrain g = tables::calcite_grain({0.0, 0.0, 0.0}, kFrame);
  const std::vector<std::array<tables::Vec3, 3>> poles = {g.e_poles};
  auto grain_at = [](double x, double) -> std::int64_t { return x < 5.0 ? 0 : -1; };
  const TracesRead by_place = parse_traces("t.csv", "# traces seen\nx,y,azimuth\n0.5,0.5,2\n1,1,30\n9,9,60\n1,2,62\n");
  const TraceMatches m = match_traces(by_place, poles, grain_at, {});
  EXPECT_EQ(m.traced[0], (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(m.matched, 2);
  EXPECT_EQ(m.unmatched, 1);
  EXPECT_EQ(m.outside, 1);
  ASSERT_EQ(m.warnings.size(), 2U);
  EXPECT_EQ(m.warnings[0].line, 4);
  const TracesRead by_grain = parse_traces("t.csv", "grain,azimuth\n2,0\n");
  EXPECT_THROW(match_traces(by_grain, poles, grain_at, {}), tables::InputError);
  EXPECT_THROW(parse_traces("t.csv", "grain,azimuth\n1,east\n"), tables::InputError);
  EXPECT_THROW(parse_traces("t.csv", "x,azimuth\n1,2\n"), tables::InputError);
}

}  // namespace
}  // namespace tavrin::maps
