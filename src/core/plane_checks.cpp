/*
 * Checks a sample's twin planes before a run. One pass counts the kept planes and the kept twinned
 * ones, flags kept planes whose pole angle strays from the e-plane angle, and pairs each repeated
 * identifier with its first plane; the counts then choose the KeptSet.
 */
#include "core/plane_checks.h"

#include <cmath>
#include <map>

namespace tavrin::core {

bool off_e_plane_angle(double c_pole_angle_deg) {
  // The test is strict, so a pole exactly 3 degrees off (29 or 23) is not flagged.
  return std::fabs(c_pole_angle_deg - kEPlaneAngleDeg) > kEPlaneToleranceDeg;
}

KeptSet kept_set(int kept, int kept_twinned) {
  // Empty is tested first because an empty set also has no twinned planes.
  if (kept == 0) return KeptSet::Empty;
  if (kept_twinned == 0) return KeptSet::NoTwinned;
  if (kept_twinned == kept) return KeptSet::NoUntwinned;
  return KeptSet::Sound;
}

std::string inversion_set_problem(int twinned, int untwinned) {
  // An empty string means both kinds are present.
  if (twinned > 0 && untwinned > 0) return {};
  return "Expected twinned and untwinned planes to invert, found " + std::to_string(twinned) + " twinned and " +
         std::to_string(untwinned) + " untwinned";
}

PlaneFindings check_planes(std::span<const CheckedPlane> planes) {
  PlaneFindings f;
  std::map<std::int32_t, std::size_t> first_with;
  for (std::size_t k = 0; k < planes.size(); ++k) {
    const CheckedPlane& p = planes[k];
    if (p.kept) {
      ++f.kept;
      f.kept_twinned += p.twinned ? 1 : 0;
      if (off_e_plane_angle(p.c_pole_angle_deg)) f.off_angle.push_back(k);
    }
    // Identifiers are compared across all planes, kept or not. Since emplace keeps the first
    // entry, identifiers 7, 7, 7 at indices 0, 1, 2 give the pairs (1,0) and (2,0).
    const auto [at, fresh] = first_with.emplace(p.identifier, k);
    if (!fresh) f.repeated.emplace_back(k, at->second);
  }
  f.kept_set = kept_set(f.kept, f.kept_twinned);
  return f;
}

}  // namespace tavrin::core
