// The band-limited oscillator that morphs from sawtooth to pulse: sinc impulses into a
// leaky integrator.
#pragma once

#include "runtime/math.h"
#include "synth/pow2.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"

// sin(pi u) / (pi u) from the table, 1 near u = 0.
inline double tableSinc(double u) {
    if (u >= -1e-7 && u <= 1e-7) return 1.0;
    return TableSin(3.141592 * u) / (3.141592 * u);
}

struct Oscillator {
    double phase = 0.0;  // frames into the period
    double integrator = 0.0;

    // One frame at the (fractional) note. Each period carries a positive impulse at half a
    // period and, weighted by the shape b, a negative one widthComplement periods earlier;
    // the integrator turns them into a sawtooth (b = 0, with a DC correction) or a pulse.
    float next(double note, double shape, double widthComplement) {
        const double half = SampleRate * 0.5 / NoteToHz(note);
        const double period = half + half;
        const double second = rtFmod(widthComplement * period + phase, period);
        phase = rtFmod(phase + 1.0, period);
        const double a = tableSinc(phase - half);
        const double b = tableSinc(second - half);
        integrator = (1.0 - shape) * (-0.498 / half) + integrator * 0.998 + a - shape * b;
        return static_cast<float>(integrator);
    }
};
