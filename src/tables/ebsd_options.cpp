/*
 * Reads the EBSD placement options from command-line text, refusing bad values with
 * cli::UsageError, and checks that the two map axes are close enough to perpendicular.
 */
#include "tables/ebsd_options.h"

#include <cmath>
#include <cstdio>

#include "tables/diagnostics.h"
#include "tables/ebsd_rows.h"
#include "tables/field_values.h"

namespace tavrin::tables {

CrystalFrame crystal_frame_option(std::string_view text) {
  const std::optional<CrystalFrame> frame = crystal_frame_named(text);
  if (!frame) throw cli::UsageError("Option '--crystal-frame' needs x-a or x-astar, not " + in_quotes(text));
  return *frame;
}

TrendPlunge map_axis_option(std::string_view option, std::string_view text) {
  // Text without a slash leaves both values empty and gets the same refusal as an unreadable
  // number; "90/-30" gives trend 90 and plunge -30. Both parts are read as numbers in a
  // comma-separated table.
  const auto slash = text.find('/');
  std::optional<double> t, p;
  if (slash != std::string_view::npos) {
    t = decimal_value(text.substr(0, slash), Separator::Comma);
    p = decimal_value(text.substr(slash + 1), Separator::Comma);
  }
  if (!t || !p) {
    throw cli::UsageError("Option " + in_quotes(option) + " needs TREND/PLUNGE in degrees, not " + in_quotes(text));
  }
  // Both ranges include their ends.
  if (*t < 0.0 || *t > 360.0 || *p < -90.0 || *p > 90.0) {
    throw cli::UsageError("Option " + in_quotes(option) +
                          " needs a trend from 0 to 360 and a plunge from -90 to 90, not " + in_quotes(text));
  }
  return {*t, *p};
}

std::optional<std::string> map_axes_problem(const TrendPlunge& x, const TrendPlunge& y, std::string_view x_text,
                                            std::string_view y_text) {
  // line_angle_deg gives 0 to 90 degrees whatever the lines' senses, so the test is on its
  // distance from 90.
  const double angle = line_angle_deg(line_vector(x.trend_deg, x.plunge_deg), line_vector(y.trend_deg, y.plunge_deg));
  if (!(std::fabs(angle - 90.0) > kMapSquarenessDeg)) return std::nullopt;
  char buf[32];
  // The message shows the angle to one decimal, e.g. "they make 85.0 degrees".
  std::snprintf(buf, sizeof buf, "%.1f", angle);
  return "Map Y " + in_quotes(y_text) + " is not perpendicular to map X " + in_quotes(x_text) + ": they make " + buf +
         " degrees";
}

}  // namespace tavrin::tables
