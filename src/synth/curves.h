// The curves that map a normalised parameter x in 0..1 to its internal value, each with
// the inverse that reads the value back. Every step is float unless marked double.
#pragma once

#include <cstdint>

#include "runtime/math.h"
#include "synth/float_lanes.h"

inline float TimeCurve(float x) { return x * x * 5000.0f + 1.0f; }  // 1..5001 ms
inline float TimeCurveInverse(float v) { return rtSqrtF((v - 1.0f) * 0.0002f); }

// Written as x * 19980 * x: its rounding differs from 19980 * x * x.
inline float CutoffCurve(float x) { return x * 19980.0f * x + 20.0f; }  // 20..20000 Hz
inline float CutoffCurveInverse(float v) { return rtSqrtF((v - 20.0f) * 5.005005e-5f); }

// Applied at render; the device stores the raw x.
inline float VolumeCurve(float x) { return x * x * 0.16000001f; }

// 0..3, and 3 only at x = 1.
inline int32_t ModeCurve(float x) { return truncToInt32(3.0f * x); }
inline float ModeCurveInverse(int32_t n) { return static_cast<float>(n) * 0.33333334f; }

// 1..16; a value far outside 0..1 wraps as the 32-bit subtraction does instead of overflowing.
inline int32_t UnisonCurve(float x) {
    return static_cast<int32_t>(1u - static_cast<uint32_t>(truncToInt32(-15.0f * x)));
}
inline float UnisonCurveInverse(int32_t n) { return static_cast<float>(n - 1) * 0.06666667f; }

// Radians per second, in double.
inline double VibratoRateCurve(float x) {
    const double d = x;
    return d * d * 70.0 + 7.0;
}
inline float VibratoRateCurveInverse(double v) {
    const double t = v * 0.014285714285714285 - 0.1;
    return t >= 0.0 ? static_cast<float>(rtSqrt(t)) : 0.0f;
}

inline float PitchEnvCurve(float x) { return (x - 0.5f) * 72.0f; }  // semitones
inline float PitchEnvCurveInverse(float v) { return v * 0.013888889f + 0.5f; }

inline bool SwitchCurve(float x) { return x >= 0.5f; }
inline float SwitchCurveInverse(bool v) { return v ? 1.0f : 0.0f; }

// Limits an envelope-modulated cutoff to 0..19980 Hz; NaN gives 0.
inline float ClampCutoff(float v) {
    if (!(v >= 0.0f)) return 0.0f;
    return v > 19980.0f ? 19980.0f : v;
}

#if VEXLIT_SSE2
// ClampCutoff of each lane: NaN and below 0 give +0, above 19980 gives 19980.
[[gnu::always_inline]] inline Float4 ClampCutoff(Float4 v) {
    const __m128 positive = _mm_and_ps(_mm_cmpge_ps(v.v, _mm_setzero_ps()), v.v);
    return select(_mm_cmpgt_ps(positive, _mm_set1_ps(19980.0f)), _mm_set1_ps(19980.0f), positive);
}
#endif

// A filter's cutoff under its envelope at `level`: the base cutoff moved by up to 19980 Hz
// either way at full level (an amount of 0.5 leaves it), then clamped; for a float or lanes.
template <class T>
[[gnu::always_inline]] inline T EnvelopedCutoff(T level, T amount, T base) {
    return ClampCutoff(level * amount * T(39960.0f) - level * T(19980.0f) + base);
}
