// The process-wide sine table and the interpolating table sine read from it.
#pragma once

#include <bit>
#include <cstdint>

#include "synth/floor.h"

// 513 entries, sin(i * 2pi / 512) for i = 0..512; the last closes the cycle so that the
// interpolation below never reads past the end.
extern double SineTable[513];

// Fills the table and resets the noise seed to 1, so every song load starts the
// synthesizer from the same state.
void fillSineTableAndResetNoise();

// Sine of x radians, interpolated linearly between table entries. The index and the
// weight come from the fraction bits of 1 + frac: when frac rounds up to 1.0 (a tiny
// negative x), 1 + frac is 2.0, whose fraction bits are zero, so the read stays in the table.
inline double TableSin(double x) {
    const double t = x * 0.15915494309189535;
    const double frac = t - floorToward(t);
    const uint64_t bits = std::bit_cast<uint64_t>(1.0 + frac);
    const uint32_t i = static_cast<uint32_t>(bits >> 43) & 511u;
    // The 23 weight bits moved to the top of a fraction make 1 + weight exactly; removing
    // the 1 is exact too, so this is (those bits) x 2^-23 without an integer conversion.
    const double w = std::bit_cast<double>(0x3ff0000000000000ull | ((bits << 9) & 0x000fffffe0000000ull)) - 1.0;
    return SineTable[i] + (SineTable[i + 1] - SineTable[i]) * w;
}
