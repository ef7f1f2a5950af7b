// The program's own math routines: fixed approximations that the pictures and the
// sound are computed through, so they stay bit-exact across platforms.
#pragma once

#include <cstdint>

double rtFmod(double a, double b);  // a - trunc(a / b) * b, 0 when b == 0
float rtFmodF(float a, float b);    // a - trunc(a / b) * b, 0 when b == 0
float rtPowF(float a, float b);     // exact for small integer exponents, else log2/exp2 polynomials
double rtSin(double x);             // reduced with round-half-away, odd polynomial to x^15
float rtSinF(float x);              // reduced with truncation, odd polynomial to x^9
float rtCosF(float x);              // rtSinF(x + the float just below pi/2)
// Correctly rounded; inline, since the line builder measures every segment with one.
inline double rtSqrt(double x) { return __builtin_sqrt(x); }
inline float rtSqrtF(float x) { return __builtin_sqrtf(x); }
