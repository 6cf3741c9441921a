#include "outputs/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

// The fewest significant digits that read back to value, and the decimal exponent of the
// first: value is digits[0].digits[1..] x 10^exponent. The candidate of each length is the
// nearest decimal of that length (printf rounds exactly, a tie to even). At a power of two
// the gap below is half the gap above, so when the nearest does not read back, a
// neighbour in the last digit may; the nearer of those wins.
void shortest_digits(float value, std::string& digits, int& exponent) {
  const double exact = value;
  for (int precision = 1; precision <= 9; ++precision) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, exact);
    const char* e = std::strchr(text, 'e');
    std::string nearest;
    for (const char* c = text; c < e; ++c) {
      if (*c != '.') nearest += *c;
    }
    const int power = std::atoi(e + 1);
    const int shift = power - (precision - 1);
    const long long mantissa = std::atoll(nearest.c_str());
    const auto reads_back = [&](long long m) {
      std::snprintf(text, sizeof text, "%llde%d", m, shift);
      return m > 0 && std::strtof(text, nullptr) == value;
    };
    long long chosen = reads_back(mantissa) ? mantissa : 0;
    double chosen_distance = 0.0;
    for (long long m : {mantissa - 1, mantissa + 1}) {
      if (chosen == mantissa || !reads_back(m)) continue;
      const double distance = std::fabs(std::strtod(text, nullptr) - exact);
      if (chosen == 0 || distance < chosen_distance) {
        chosen = m;
        chosen_distance = distance;
      }
    }
    if (chosen > 0) {
      digits = std::to_string(chosen);
      exponent = power + static_cast<int>(digits.size()) - precision;
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      return;
    }
  }
}

}  // namespace

std::string shortest_text(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0.0f) return sign + "0";
  std::string digits;
  int exponent = 0;
  shortest_digits(std::fabs(value), digits, exponent);
  const int count = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += power;

  std::string fixed;
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    // Every text of this length reads back, so the shortest form is the exact value: a
    // float this large is a whole number.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = whole;
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  // The fixed form when it is no longer than the scientific one.
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace tavrin::outputs
