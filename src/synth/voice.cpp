// Base voice operations and the glide.
#include "synth/voice.h"

#include "runtime/heap.h"
#include "synth/instrument.h"
#include "synth/rate_and_tempo.h"

Voice* Voice::destroy(int flags) {
    if ((flags & 1) == 0) return this;
    this->~Voice();
    rtFree(this);
    return nullptr;
}

Instrument* Voice::owner() { return nullptr; }
void Voice::render(double, float* const*, int) {}

void Voice::startNote(int newNote, int, float newDetune, float newPan) {
    active = true;
    note = newNote;
    gliding = false;
    detune = newDetune;
    pan = newPan;
    pitch = newNote;
}

void Voice::release() {}

void Voice::glideTo(int target) {
    gliding = true;
    glideTarget = target;
    Instrument* instrument = owner();
    const double g = instrument != nullptr ? instrument->glideTime : 0.0f;
    // g^4 * 10 * rate, grouped left to right in double.
    const double length = g * g * g * g * 10.0 * SampleRate;
    glideIncrement = (static_cast<double>(target) - pitch) / length;
    // Truncated; a glide time far outside 0..1 saturates to the longest glide, and one that is
    // not a number lands at the next frame.
    if (length >= 2147483647.0) {
        glideFramesLeft = INT32_MAX;
    } else {
        glideFramesLeft = length >= 0.0 ? static_cast<int32_t>(length) : 0;
    }
}

double Voice::glideStep() { return advanceGlide(); }
