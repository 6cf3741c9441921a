// The texts of numbers in fixed-width fields: integers, fixed point, exponent form,
// hexadecimal, logicals, and the reals of free-format records. Every real is single
// precision; its digits come from the exact stored value, first 8 significant digits.
#pragma once

#include <cstdint>
#include <string>

namespace tavrin::records {

// Each returns exactly `width` characters (right-justified, or asterisks).
std::string integer_field(std::int32_t v, int width);
std::string fixed_field(float v, int width, int decimals);     // Fw.d
std::string exponent_field(float v, int width, int decimals);  // Ew.d
std::string hex_field(std::int32_t v, int width);              // Zw
std::string logical_field(std::int32_t word, int width);       // Lw

// A real of a free-format record: F11.k with k = 6 - (digits before the point), or
// the 15-column form d.ddddddE+xx.
std::string free_real(float v);

}  // namespace tavrin::records
