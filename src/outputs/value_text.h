// Numbers as the summary and the figure print them: directions as azimuth/plunge in whole
// degrees, fixed decimals, and the shortest text that reads back to the same float.
#pragma once

#include <string>

#include "tavrin/result.h"

namespace tavrin::outputs {

// "043/12": azimuth in three digits and plunge in two, both rounded to whole degrees
// (an azimuth that rounds to 360 is 000).
std::string direction_text(const Direction& d);

// printf's %.Nf.
std::string fixed_text(double value, int decimals);

// The shortest decimal text that reads back to the same float ("0.1", "-0", "inf", "nan").
std::string shortest_text(float value);

}  // namespace tavrin::outputs
