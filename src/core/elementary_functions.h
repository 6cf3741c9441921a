// The elementary functions the program computes with: sine, cosine, their inverses, the
// arc tangent, the exponential, the logarithm, powers, the hypotenuse and the complementary
// error function.
//
// They are computed here from additions, multiplications, divisions and square roots
// alone, which IEEE 754 rounds the same way everywhere, instead of by the C library,
// whose last bit differs between glibc and the C library of the WebAssembly build (and
// between glibc's variants for processors with and without fused multiply-add). So the
// command line, the Python module and the browser page give the same bits.
//
// They are within about two units in the last place of the exact value (erfc: see
// below). The classic run's single-precision functions are in single_precision_functions.h.
// Angles are in radians. Arguments of sin and cos beyond about
// a million radians lose digits in the reduction (the program never goes there).
// Special values follow the C library's: NaN in, NaN out; acos and asin of |x| > 1 and
// the logarithm of a negative number are NaN; log(0) is -infinity.
#pragma once

namespace tavrin::core::elementary {

double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);
double asin(double x);
double acos(double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
double hypot(double x, double y);
// The complementary error function, 1 - erf x: within a relative 1e-13 of its value (far in
// the tail, the rounding of x^2 in e^(-x^2) sets that).
double erfc(double x);
// e^(x^2) erfc(x), the same within a relative 1e-15 from x = 1/2 on, where it needs no
// exponential: a caller that has e^(-x^2) already gets erfc x as their product.
double erfc_scaled(double x);

}  // namespace tavrin::core::elementary
