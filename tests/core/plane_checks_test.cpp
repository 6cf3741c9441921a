// The checks over planes that every run makes: the edges of the e-plane angle, the
// identifiers built twice, and what a kept set lacks.
#include <gtest/gtest.h>

#include <vector>

#include "core/plane_checks.h"

namespace tavrin::core {
namespace {

TEST(PlaneChecks, EPlaneAngleEdgesAreInside) {
  const std::pair<double, bool> cases[] = {{26.0, false}, {23.0, false}, {29.0, false}, {22.99, true},
                                           {29.01, true}, {0.0, true},   {89.4, true}};
  for (const auto& [angle, off] : cases) EXPECT_EQ(off_e_plane_angle(angle), off) << angle;
}

TEST(PlaneChecks, FindingsPointAtThePlanes) {
  const std::vector<CheckedPlane> planes = {
      {1, 26.3, true, true}, {301, 89.4, false, true}, {1, 40.0, false, false}, {301, 26.0, false, true},
      {2, 12.0, false, true}};
  const PlaneFindings f = check_planes(planes);
  EXPECT_EQ(f.off_angle, (std::vector<std::size_t>{1, 4}));  // plane 2 is off too, but not kept
  EXPECT_EQ(f.repeated, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 0}, {3, 1}}));
  EXPECT_EQ(f.kept, 4);
  EXPECT_EQ(f.kept_twinned, 1);
  EXPECT_EQ(f.kept_set, KeptSet::Sound);

  const std::pair<std::pair<int, int>, KeptSet> sets[] = {
      {{0, 0}, KeptSet::Empty}, {{3, 0}, KeptSet::NoTwinned}, {{3, 3}, KeptSet::NoUntwinned}, {{3, 1}, KeptSet::Sound}};
  for (const auto& [counts, set] : sets) EXPECT_EQ(kept_set(counts.first, counts.second), set) << counts.first;
}

}  // namespace
}  // namespace tavrin::core
