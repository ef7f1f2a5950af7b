// The band-limited oscillator that morphs from sawtooth to pulse: sinc impulses into a
// leaky integrator.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/math.h"
#include "synth/float_lanes.h"
#include "synth/pow2.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"

// sin(pi u) / (pi u) from the table, 1 near u = 0.
inline double tableSinc(double u) {
    if (u >= -1e-7 && u <= 1e-7) return 1.0;
    const double x = 3.141592 * u;
    return TableSin(x) / x;
}

#if VEXLIT_SSE2
// The sinc of two lanes at once, each as tableSinc gives it.
[[gnu::always_inline]] inline Double2 tableSinc(Double2 u) {
    const __m128d near = _mm_and_pd(_mm_cmpge_pd(u.v, _mm_set1_pd(-1e-7)), _mm_cmple_pd(u.v, _mm_set1_pd(1e-7)));
    const __m128d x = _mm_mul_pd(_mm_set1_pd(3.141592), u.v);
    // A lane near 0 may divide 0 by 0; it takes 1 instead.
    return select(near, _mm_set1_pd(1.0), _mm_div_pd(TableSinPair(x), x));
}
#endif

// Both sincs of a pulse frame with one two-lane division, which rounds each lane exactly
// as a scalar division would.
inline void tableSincPair(double u, double w, double* a, double* b) {
    typedef double Pair __attribute__((vector_size(16)));
    const Pair x = {3.141592 * u, 3.141592 * w};
    const Pair sine = {TableSin(x[0]), TableSin(x[1])};
    const Pair q = sine / x;  // a lane near 0 may divide 0 by 0; it is replaced by 1 below
    *a = u >= -1e-7 && u <= 1e-7 ? 1.0 : q[0];
    *b = w >= -1e-7 && w <= 1e-7 ? 1.0 : q[1];
}

// The pitch-dependent values of one oscillator, kept while its note, width and the sample
// rate hold still (most frames: only a pitch envelope, vibrato or glide moves the note).
// Left uninitialised by default, so a block's worth of them costs nothing to declare;
// update fills every field.
struct OscillatorPitch {
    static constexpr double kUnset = std::bit_cast<double>(0x7ff8000000000000ull);  // NaN: never equal to a note

    double note;             // kUnset before the first update
    double widthComplement;  // as given to update
    double rate;             // SampleRate at update
    double half;             // half a period, frames
    double period;           // frames
    double dcStep;           // -0.498 / half: the sawtooth's DC correction per frame
    double secondOffset;     // width complement x period
    // Below this (and from 0) a value is its own remainder by the period: the quotient is
    // under 1 - 2^-40, so its truncation is 0 and a - 0 x period is a. From the period up
    // to twice the limit the quotient truncates to 1 and the remainder is a - period. -1
    // (never) when the period is not finite.
    double wrapLimit;
    double secondWrapLimit;

    // True when the values were made for this width and the current sample rate; only the
    // note is then left to compare.
    bool madeFor(double width) const { return widthComplement == width && rate == SampleRate; }

    void update(double newNote, double width) {
        note = newNote;
        widthComplement = width;
        rate = SampleRate;
        half = SampleRate * 0.5 / NoteToHz(newNote);
        period = half + half;
        dcStep = -0.498 / half;
        secondOffset = width * period;
        wrapLimit = period < 1e300 ? period * 0.9999999999990905 : -1.0;
        secondWrapLimit = wrapLimit + wrapLimit;
    }

    // A sawtooth's sum as it is, or where it is zero, less the negative impulse weighed by
    // shape +0: a zero then, whose sign alone can tell.
    double sawtoothSum(double sum, double previousPhase) const {
        return sum != 0.0 ? sum : sum - 0.0 * tableSinc(wrap(secondOffset + previousPhase) - half);
    }

    // The remainder a - trunc(a / period) x period (0 for a zero period), as the runtime's
    // rtFmod computes it, with the division skipped where its result is known.
    double wrap(double a) const {
        if (a >= 0.0 && a < wrapLimit) return a;
        if (a >= period && a < secondWrapLimit) return a - period;
        return rtFmod(a, period);
    }
};

// One frame of the sawtooth (shape +0), for one oscillator in doubles or for two in Double2
// lanes with their pitch values in `pitch`: the phase steps on and wraps, and the integrator
// takes the impulse at half a period with the DC correction. Gives the new integrator.
template <class Pitch, class D>
[[gnu::always_inline]] inline D SawtoothStep(const Pitch& pitch, D& phase, D& integrator) {
    const D previous = phase;
    phase = pitch.wrap(phase + D(1.0));
    integrator = pitch.sawtoothSum(pitch.dcStep + integrator * D(0.998) + tableSinc(phase - pitch.half), previous);
    return integrator;
}

struct Oscillator {
    double phase = 0.0;  // frames into the period
    double integrator = 0.0;

    // One frame. Each period carries a positive impulse at half a period and, weighted by
    // the shape, a negative one widthComplement periods earlier; the integrator turns them
    // into a sawtooth (shape 0, with the DC correction) or a pulse wave (shape 1). Forced
    // inline so the state stays in registers through a block, and the rare call of the
    // remainder does not make every frame save registers on entry.
    [[gnu::always_inline]] float next(const OscillatorPitch& pitch, double shape) {
        // With shape +0 the negative impulse adds a zero, which leaves every nonzero sum
        // as it is; only a zero sum needs it for the sign, and only then is its position
        // worked out. The DC term's factor 1 - shape is then exactly 1.
        if (std::bit_cast<uint64_t>(shape) == 0) {
            SawtoothStep(pitch, phase, integrator);
        } else {
            const double second = pitch.wrap(pitch.secondOffset + phase);
            phase = pitch.wrap(phase + 1.0);
            const double u = phase - pitch.half;
            const double w = second - pitch.half;
            double a, b;
            tableSincPair(u, w, &a, &b);
            integrator = (1.0 - shape) * pitch.dcStep + integrator * 0.998 + a - shape * b;
        }
        return static_cast<float>(integrator);
    }
};
