// Truncation toward zero to int32 that is defined for every value: NaN and values outside
// the int32 range give INT32_MIN, as the x86 conversion instructions do.
#pragma once

#include <cstdint>

inline int32_t truncToInt32(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}
