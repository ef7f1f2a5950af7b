// The power-of-two polynomial behind every pitch, and note-to-frequency conversion.
#pragma once

#include <bit>
#include <cstdint>

#include "synth/floor.h"

// 2^x from a degree-7 polynomial on the fraction times an exact power of two. The higher
// coefficients are not the series of 2^x: within each unit the result runs up to about
// 1.7 % high and drops back to exact at the next integer; the music is tuned by this.
inline double Pow2(double x) {
    const double n = floorToward(x);
    const double f = x - n;
    const double p =
        1.0 +
        f * (0.6931471805599453 +
             f * (0.2402265069591007 +
                  f * (0.06931471805599453 +
                       f * (0.02402264791363012 +
                            f * (0.005550410866482157 + f * (0.0008943107699901076 + f * 0.0001321623665672773))))));
    // The exponent field holds -1022..1023; pitches stay far inside.
    int64_t e = 1023;
    if (!(n >= -1022.0)) {
        e = -1022;
    } else if (n <= 1023.0) {
        e = static_cast<int64_t>(n);
    }
    return p * std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}

// Frequency in Hz of a (fractional) note number; note 69 is 440 Hz.
inline double NoteToHz(double note) { return 440.0 * Pow2((note - 69.0) * 0.08333333333333333); }
