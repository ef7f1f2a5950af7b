// Rounding toward minus infinity without the C library, exact for every double.
#pragma once

#include <cstdint>

// Values of 2^52 and above (and infinities) are already integral and are returned as they
// are, so the conversion below never leaves the int64 range; NaN passes through too.
inline double floorToward(double x) {
    if (!(x > -4503599627370496.0 && x < 4503599627370496.0)) return x;
    const double t = static_cast<double>(static_cast<int64_t>(x));
    return t > x ? t - 1.0 : t;
}
