// The resonant state-variable filter, run at twice the sample rate, with its coefficient
// recomputed only when frequency, mode or damping change.
#pragma once

#include <cstdint>

#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"

struct StateVariableFilter {
    enum Mode : int32_t { kLowPass = 0, kHighPass = 1, kBandPass = 2, kNotch = 3 };

    // One step of the recurrence and its output for `mode`, for a float or lanes.
    template <class T>
    [[gnu::always_inline]] static T tick(T& low, T& band, T coefficient, T damping, int32_t mode, T v) {
        low = coefficient * band + low;
        const T notch = (v - band) * damping;
        const T high = notch - low;
        band = high * coefficient + band;
        switch (mode) {
            case kHighPass: return high;
            case kBandPass: return band;
            case kNotch: return notch;
            default: return low;
        }
    }

    // The two steps of one frame at twice the rate: the midpoint of the previous and the
    // current input first, then the input; their outputs averaged.
    template <class T>
    [[gnu::always_inline]] static T frame(T& low, T& band, T& previousInput, T coefficient, T damping, int32_t mode,
                                          T x) {
        const T y1 = tick(low, band, coefficient, damping, mode, (x + previousInput) * T(0.5f));
        const T y2 = tick(low, band, coefficient, damping, mode, x);
        previousInput = x;
        return (y1 + y2) * T(0.5f);
    }

    bool dirty = true;
    int32_t mode = kLowPass;
    float frequency = 20.0f;  // Hz
    float damping = 1.0f;     // 1 - resonance
    float previousInput = 0.0f;
    float low = 0.0f;
    float band = 0.0f;
    float coefficient = 0.0f;

    void setMode(int32_t value) {
        if (value != mode) {
            mode = value;
            dirty = true;
        }
    }
    void setFrequency(float value) {
        if (value != frequency) {
            frequency = value;
            dirty = true;
        }
    }
    void setDamping(float value) {
        if (value != damping) {
            damping = value;
            dirty = true;
        }
    }

    static float coefficientFor(float hz) {
        return static_cast<float>(1.5 * TableSin(static_cast<double>(hz) * 1.570796 / SampleRate));
    }

#if VEXLIT_SSE2
    // coefficientFor of the two lowest lanes of hz, into the two lowest lanes.
    [[gnu::always_inline]] static __m128 coefficientPairFor(__m128 hz) {
        const __m128d x = _mm_div_pd(_mm_mul_pd(_mm_cvtps_pd(hz), _mm_set1_pd(1.570796)), _mm_set1_pd(SampleRate));
        return _mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(1.5), TableSinPair(x)));
    }
#endif

    // coefficientFor of every frequency, two at a time where the target has lanes.
    static void coefficientsFor(const float* hz, float* coefficients, int count) {
        int i = 0;
#if VEXLIT_SSE2
        for (; i + 2 <= count; i += 2) {
            const __m128 pair = coefficientPairFor(_mm_castsi128_ps(_mm_loadu_si64(hz + i)));
            _mm_storeu_si64(coefficients + i, _mm_castps_si128(pair));
        }
#endif
        for (; i < count; ++i) coefficients[i] = coefficientFor(hz[i]);
    }

    void updateCoefficient() {
        coefficient = coefficientFor(frequency);
        dirty = false;
    }

    // setFrequency followed by the coefficient update that process would make, with the
    // coefficient worked out ahead (coefficientFor the value).
    void setFrequency(float value, float itsCoefficient) {
        if (value != frequency || dirty) {
            frequency = value;
            coefficient = itsCoefficient;
            dirty = false;
        }
    }

    float process(float x) {
        if (dirty) updateCoefficient();
        return frame(low, band, previousInput, coefficient, damping, mode, x);
    }
};
