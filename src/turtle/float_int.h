// Float to 32-bit integer truncation with a defined result for every input.
#pragma once

#include <cstdint>

// Truncates toward zero. NaN and values outside the 32-bit range give INT32_MIN, the value
// the x86 truncating conversion produces, instead of undefined behaviour.
inline int32_t truncToInt32(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
    return INT32_MIN;
}
