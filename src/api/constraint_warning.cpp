/*
 * Builds one sentence saying which of a tensor's bootstrap spreads are too wide. It checks the
 * sigma 1 and sigma 3 cones at 95% and the width of the R interval at 95%, each against its limit,
 * and an input that is not a number counts as wide.
 */
#include "api/constraint_warning.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "outputs/value_text.h"

namespace tavrin::api {

std::optional<std::string> poor_constraint_warning(const Uncertainty& u, const std::string& tensor) {
  std::vector<std::string> wide;
  const char* names[3] = {"sigma 1", "sigma 2", "sigma 3"};
  // Only indices 0 and 2 are tested, for sigma 1 and sigma 3. For example, a sigma 1 cone of 42.3
  // degrees gives the item "sigma 1 95% cone '42 deg'".
  for (int k : {0, 2}) {
    const double cone = u.cones[static_cast<std::size_t>(k)].half_angle_95;
    // A cone that is not a number (no replicate succeeded) constrains nothing either.
    if (!(cone <= kPoorAxisCone95Deg)) {
      const std::string size = std::isnan(cone) ? std::string("none") : std::to_string(std::lround(cone)) + " deg";
      wide.push_back(std::string(names[k]) + " 95% cone '" + size + "'");
    }
  }
  const double width = u.ratio_95.high - u.ratio_95.low;
  // The test asks whether the width is not within the limit, so a width that is not a number
  // counts as wide and is shown as 'none'.
  if (!(width <= kPoorRatioInterval95)) {
    const std::string interval =
        std::isnan(width) ? std::string("none")
                          : outputs::fixed_text(u.ratio_95.low, 2) + " to " + outputs::fixed_text(u.ratio_95.high, 2);
    wide.push_back("R 95% interval '" + interval + "'");
  }
  if (wide.empty()) return std::nullopt;
  std::string text = "The data constrain " + tensor + " poorly: ";
  // The first item has no separator, the last gets " and " and the rest get ", ". Two items read
  // "a and b"; three read "a, b and c".
  for (std::size_t i = 0; i < wide.size(); ++i) text += (i == 0 ? "" : i + 1 == wide.size() ? " and " : ", ") + wide[i];
  char limits[96];
  // The limits are printed with the constants' own values, so the sentence follows any change to
  // them.
  std::snprintf(limits, sizeof limits, " (limits %.0f deg and %.1f)", kPoorAxisCone95Deg, kPoorRatioInterval95);
  return text + limits;
}

}  // namespace tavrin::api
