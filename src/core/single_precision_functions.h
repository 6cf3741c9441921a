// The single-precision sine, cosine and their inverses of the classic run: the data's
// direction cosines, the search's trial axes and the angles printed in the report.
//
// The classic report reproduces another implementation's reports to the byte, ties of
// equal stress and printed roundings included, and that implementation computes these
// functions with glibc. So they are glibc's float algorithms, written out here with their
// constants and their operations in their order: the sine and cosine as a polynomial in
// double after one reduction by pi/2 (a 4/pi product in integers beyond 120 radians), the
// inverses in float after the classic reductions. Being ordinary code, they give the same
// bits on every C library (the WebAssembly build's is not glibc) and every processor.
// They equal glibc 2.36's sinf, cosf, asinf, acosf and atanf on every float argument
// tested (a third of all floats; tests/core/single_precision_functions_test.cpp compares
// a sample on every glibc machine). glibc's variant for processors with fused
// multiply-add differs from its own plain variant, and so from these, in about one cosine
// argument in 10^8.
//
// Arguments in radians; results within about one unit in the last place.
#pragma once

namespace tavrin::core::single {

float sin(float x);
float cos(float x);
float asin(float x);
float acos(float x);
float atan(float x);

// A double argument is a mistake here: it would be narrowed without a word.
float sin(double) = delete;
float cos(double) = delete;
float asin(double) = delete;
float acos(double) = delete;
float atan(double) = delete;

}  // namespace tavrin::core::single
