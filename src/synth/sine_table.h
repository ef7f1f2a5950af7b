// The process-wide sine table and the interpolating table sine read from it.
#pragma once

#include <bit>
#include <cstdint>

#include "synth/float_lanes.h"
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

#if VEXLIT_SSE2
// TableSin of both lanes, each exactly as TableSin gives it, with half the instructions.
// Turns (x / 2pi) within +-2^31 truncate through int32 as they would through int64; any
// other lane, NaN included, sends the pair to the scalar form.
[[gnu::always_inline]] inline __m128d TableSinPair(__m128d x) {
    const __m128d t = _mm_mul_pd(x, _mm_set1_pd(0.15915494309189535));
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), t);
    if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(2147483647.0))) != 3) {
        double lanes[2];
        _mm_storeu_pd(lanes, x);
        return _mm_set_pd(TableSin(lanes[1]), TableSin(lanes[0]));
    }
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(t));
    const __m128d roundedUp = _mm_and_pd(_mm_cmpgt_pd(truncated, t), _mm_set1_pd(1.0));
    const __m128d frac = _mm_sub_pd(t, _mm_sub_pd(truncated, roundedUp));
    const __m128i bits = _mm_castpd_si128(_mm_add_pd(_mm_set1_pd(1.0), frac));
    const __m128i index = _mm_and_si128(_mm_srli_epi64(bits, 43), _mm_set1_epi64x(511));
    const int i0 = _mm_cvtsi128_si32(index);
    const int i1 = _mm_cvtsi128_si32(_mm_unpackhi_epi64(index, index));
    const __m128i weightBits =
        _mm_or_si128(_mm_set1_epi64x(0x3ff0000000000000ll),
                     _mm_and_si128(_mm_slli_epi64(bits, 9), _mm_set1_epi64x(0x000fffffe0000000ll)));
    const __m128d w = _mm_sub_pd(_mm_castsi128_pd(weightBits), _mm_set1_pd(1.0));
    const __m128d low = _mm_set_pd(SineTable[i1], SineTable[i0]);
    const __m128d high = _mm_set_pd(SineTable[i1 + 1], SineTable[i0 + 1]);
    return _mm_add_pd(low, _mm_mul_pd(_mm_sub_pd(high, low), w));
}
#endif
