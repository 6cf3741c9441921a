#include "outputs/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavrin::outputs {

std::string direction_text(const Direction& d) {
  long azimuth = std::lround(d.azimuth);
  azimuth %= 360;
  if (azimuth < 0) azimuth += 360;
  char text[32];
  std::snprintf(text, sizeof text, "%03ld/%02ld", azimuth, std::lround(d.plunge));
  return text;
}

std::string fixed_text(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string shortest_text(float value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace tavrin::outputs
