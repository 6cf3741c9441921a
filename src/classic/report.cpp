// The result report of a stress tensor and the final listing of shear stresses.
//
// Notation: an axis is reported by its azimuth clockwise from north and its plunge,
// positive downward (core/stress_tensor.h); beside each axis stands the matching
// parameter of the tensor, an angle in radians, and beside the value line the ratio.
#include "classic/report.h"

#include <span>

#include "classic/classic_files.h"

namespace tavrin::classic {

namespace {

constexpr std::string_view kAxisLine =
    "(T20,'SIGMA ',I1,'   DIRECTION   ',F5.0,'   PENDAGE   ',F5.0,T80,F6.3,/)";
constexpr std::string_view kValueLine = "(T20,'VALEUR DE LA FONCTION  ',F10.2,'  RAPPORT R ',F6.3,T80,F6.3,//)";
constexpr std::string_view kIdentifiers = "(14(1X,I4))";
constexpr std::string_view kStarLine = "(/,T10,'******************************************',/)";
constexpr std::string_view kFinalIdentifiers = "(/,14(3X,I4,2X))";
constexpr std::string_view kFinalStresses = "(14(1X,F7.3,1X))";

// Identifier of plane p, negative when the plane is untwinned.
std::int32_t signed_identifier(const core::TwinDataSet& data, std::int32_t p) {
  return data.twinned(p) ? data.identifier(p) : -data.identifier(p);
}

}  // namespace

void write_solution(records::Units& u, const core::StressParameters& t, float f, std::int32_t rank,
                    const std::vector<std::int32_t>& kept_order, const core::TwinDataSet& data) {
  const core::PrincipalAxes axes = core::principal_axes(t);
  for (std::int32_t i = 0; i < 3; ++i) {
    const core::AxisOrientation o = core::orientation(axes[i]);
    records::write(u, kOutputUnit, kAxisLine, i + 1, o.azimuth_deg, o.plunge_deg, t.x[i]);
  }
  records::write(u, kOutputUnit, kValueLine, f, t.x[3], t.x[3]);

  // The planes from the highest shear stress down to the threshold plane.
  std::vector<std::int32_t> ids;
  ids.reserve(rank > 0 ? static_cast<std::size_t>(rank) : 0);
  for (std::int32_t k = 0; k < rank; ++k) {
    const std::int32_t p = static_cast<std::size_t>(k) < kept_order.size() ? kept_order[k] : -1;
    ids.push_back(p < 0 ? 0 : signed_identifier(data, p));
  }
  records::write(u, kOutputUnit, kIdentifiers, std::span<const std::int32_t>(ids));
  records::write(u, kOutputUnit, kStarLine);
}

void write_final_listing(records::Units& u, std::span<const std::int32_t> order, std::span<const float> tau,
                         const core::TwinDataSet& data) {
  const std::int32_t ndat = data.size();
  std::vector<std::int32_t> ids(static_cast<std::size_t>(ndat));
  for (std::int32_t k = 0; k < ndat; ++k) ids[k] = signed_identifier(data, order[k]);
  const std::int32_t blocks = (ndat - 1) / 14 + 1;
  for (std::int32_t j = 1; j <= blocks; ++j) {
    const std::int32_t k1 = 14 * j - 14;
    const std::int32_t k2 = 14 * j < ndat ? 14 * j : ndat;
    const std::size_t n = k2 > k1 ? static_cast<std::size_t>(k2 - k1) : 0;
    records::write(u, kOutputUnit, kFinalIdentifiers, std::span<const std::int32_t>(ids.data() + k1, n));
    records::write(u, kOutputUnit, kFinalStresses, std::span<const float>(tau.data() + k1, n));
  }
}

}  // namespace tavrin::classic
