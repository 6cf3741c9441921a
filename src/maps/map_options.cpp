/*
 * Parses the map options of a command line into MapOptions. Each value is checked against its
 * range and refused with a cli::UsageError that names the option, the range and the text found.
 */
#include "maps/map_options.h"

#include <charconv>
#include <cmath>

#include "tables/diagnostics.h"

namespace tavrin::maps {

namespace {

double number_in(std::string_view name, std::string_view value, double lo, double hi, bool lo_open) {
  double v = 0.0;
  // The value must be the whole text and finite. lo_open makes the lower bound exclusive:
  // --grain-angle 0 is refused and 0.5 taken, while --min-trace-dip 0 is taken.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  const bool ok = ec == std::errc() && end == value.data() + value.size() && !value.empty() && std::isfinite(v) &&
                  (lo_open ? v > lo : v >= lo) && v <= hi;
  if (!ok) {
    throw cli::UsageError("Option '" + std::string(name) + "' takes a number " + (lo_open ? "over " : "from ") +
                          tables::number_text(lo) + (lo_open ? " up to " : " to ") + tables::number_text(hi) +
                          ", found " + cli::in_quotes(value));
  }
  return v;
}

std::int64_t whole_in(std::string_view name, std::string_view value, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  // An empty value, trailing text or a value out of range is refused. For --phase, 0 and 256 are
  // both refused.
  if (ec != std::errc() || end != value.data() + value.size() || value.empty() || v < lo || v > hi) {
    throw cli::UsageError("Option '" + std::string(name) + "' takes a whole number from " + std::to_string(lo) +
                          " to " + std::to_string(hi) + ", found " + cli::in_quotes(value));
  }
  return v;
}

}  // namespace

bool is_map_option(std::string_view name) {
  // Any name in the table counts, --traces included, though take_map_option ignores it.
  for (const MapOptionForm& f : kMapOptions) {
    if (f.name == name) return true;
  }
  return false;
}

void take_map_option(std::string_view name, std::string_view value, MapOptions& o) {
  // A name not handled here, --traces among them, leaves the options unchanged. --keep-shallow
  // ignores its value.
  if (name == "--phase") o.phase = static_cast<int>(whole_in(name, value, 1, 255));
  else if (name == "--grain-angle") o.grain_angle_deg = number_in(name, value, 0.0, 30.0, true);
  else if (name == "--min-pixels") o.min_pixels = whole_in(name, value, 1, 1000000);
  else if (name == "--twin-angle") o.twin_angle_deg = number_in(name, value, 0.0, 20.0, true);
  else if (name == "--trace-angle") o.trace_angle_deg = number_in(name, value, 0.0, 30.0, true);
  else if (name == "--min-trace-dip") o.min_trace_dip_deg = number_in(name, value, 0.0, 90.0, false);
  else if (name == "--min-ci") o.min_ci = number_in(name, value, -1.0, 1.0, false);
  else if (name == "--max-mad") o.max_mad = number_in(name, value, 0.0, 10.0, true);
  else if (name == "--keep-shallow") o.keep_shallow = true;
}

}  // namespace tavrin::maps
