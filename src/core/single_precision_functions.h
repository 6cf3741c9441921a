// The single-precision sine, cosine and their inverses of the classic run: the data's
// direction cosines, the search's trial axes and the angles printed in the report.
//
// Where the C library is glibc they are its sinf, cosf, asinf, acosf and atanf. glibc's
// float functions give the same bits on every x86-64 processor (with or without fused
// multiply-add), and the classic report reproduces another implementation's reports to
// the byte, ties of equal stress included, only with exactly these bits. Elsewhere (the
// WebAssembly build, whose C library is another) they are the correctly rounded ones of
// elementary_functions.h. The two agree on about 98.7% of the arguments of sin and cos,
// 97.6% of atan's and 92% of asin's and acos's, and always within one unit in the last
// place; a report can then differ only where two stresses or two misfits tie to that unit
// (docs/web.md gives the measured share).
#pragma once

#include <cmath>

#include "core/elementary_functions.h"

namespace tavrin::core::single {

#if defined(__GLIBC__)
inline float sin(float x) { return std::sin(x); }
inline float cos(float x) { return std::cos(x); }
inline float asin(float x) { return std::asin(x); }
inline float acos(float x) { return std::acos(x); }
inline float atan(float x) { return std::atan(x); }
#else
inline float sin(float x) { return elementary::sin(x); }
inline float cos(float x) { return elementary::cos(x); }
inline float asin(float x) { return elementary::asin(x); }
inline float acos(float x) { return elementary::acos(x); }
inline float atan(float x) { return elementary::atan(x); }
#endif

// A double argument is a mistake here: it would be narrowed without a word.
float sin(double) = delete;
float cos(double) = delete;
float asin(double) = delete;
float acos(double) = delete;
float atan(double) = delete;

}  // namespace tavrin::core::single
