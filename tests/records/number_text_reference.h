// The texts of reals rendered from printf's exact decimal expansion of the stored
// value: the reference the record layer's own rendering must match character for
// character.
#pragma once

#include <string>

namespace tavrin::records::reference {

std::string fixed_field(float v, int width, int decimals);     // Fw.d
std::string exponent_field(float v, int width, int decimals);  // Ew.d
std::string free_real(float v);                                // free-format real

}  // namespace tavrin::records::reference
