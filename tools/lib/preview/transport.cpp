// Transport keys on the timer clock.
#include "preview/transport.h"

#include <cmath>

namespace preview {

namespace {

// Turns keys, loop wraps and the show's end into changes of the timer clock. Jumps go through
// seekTo, which clamps the time and moves an active loop to the section it lands in; afterTick
// then acts on the time each tick reached. Sections start at multiples of 16 s, so 37 belongs to
// 32.
float sectionStart(float t) { return std::floor(t / kSectionSeconds) * kSectionSeconds; }

}  // namespace

void Transport::press(TransportKey key) {
    const float t = root->time;
    switch (key) {
        case TransportKey::TogglePause: root->togglePause(); break;
        case TransportKey::BarBack: seekTo(t - kBarSeconds); break;
        case TransportKey::BarForward: seekTo(t + kBarSeconds); break;
        case TransportKey::SectionBack: seekTo(t - kSectionSeconds); break;
        case TransportKey::SectionForward: seekTo(t + kSectionSeconds); break;
        case TransportKey::Home: seekTo(0.0f); break;
        case TransportKey::Loop:
            looping = !looping;
            loopStart = sectionStart(t);
            break;
    }
}

void Transport::seekTo(float t) {
    if (t < 0.0f) t = 0.0f;
    if (t > endTime) t = endTime;
    root->seekSamples(static_cast<int32_t>(std::lround(static_cast<double>(t) * root->sampleRate)));
    // A paused clock does not recompute its time at the next tick: show the new time now.
    root->advance(t - root->time);
    if (looping) loopStart = sectionStart(t);
}

void Transport::afterTick() {
    const float t = root->time;
    // The show's end can cut the last section short: with endTime 40, a loop from 32 wraps at 40.
    const float loopEnd = std::fmin(loopStart + kSectionSeconds, endTime);
    if (looping && t >= loopEnd) {
        seekTo(loopStart);
    } else if (t >= endTime && !root->paused) {
        // Reached only while running, since toggling a paused clock would start it again.
        root->togglePause();
        seekTo(endTime);
    }
}

}  // namespace preview
