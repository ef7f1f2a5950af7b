// The program's own math routines: fixed approximations that the pictures and the
// sound are computed through, so they stay bit-exact across platforms.
#pragma once

#include <cstdint>

// Truncation toward zero with a result for every input: NaN and values outside the integer's
// range give its smallest value, which is what the x86 truncating conversions produce, instead
// of undefined behaviour. Callers keep their arguments in range; programs may not. Inline, since
// the interpreter and the line builder convert in their inner loops.
inline int32_t truncToInt32(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
    return INT32_MIN;
}

// The same for a double: the last value that truncates into range lies just above -2^31 - 1.
inline int32_t truncToInt32(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return INT32_MIN;
}

inline int64_t truncToInt64(double v) {
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<int64_t>(v);
    return INT64_MIN;
}

double rtFmod(double a, double b);  // a - trunc(a / b) * b, 0 when b == 0
float rtFmodF(float a, float b);    // a - trunc(a / b) * b, 0 when b == 0
float rtPowF(float a, float b);     // exact for small integer exponents, else log2/exp2 polynomials
double rtSin(double x);             // reduced with round-half-away, odd polynomial to x^15
float rtSinF(float x);              // reduced with truncation, odd polynomial to x^9
float rtCosF(float x);              // rtSinF(x + the float just below pi/2)
// Correctly rounded; inline, since the line builder measures every segment with one.
inline double rtSqrt(double x) { return __builtin_sqrt(x); }
inline float rtSqrtF(float x) { return __builtin_sqrtf(x); }
