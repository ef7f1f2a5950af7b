// The four-stage envelope shared by every voice: linear attack, squared decay and release.
#pragma once

#include <cstdint>

#include "synth/float_lanes.h"
#include "synth/rate_and_tempo.h"

// An instrument keeps one set per envelope of its voices, which copy it at every note start.
struct EnvelopeSettings {
    float attack = 1.0f;   // ms
    float decay = 5.0f;    // ms
    float sustain = 0.5f;  // 0..1
    float release = 1.5f;  // ms
};

// The level of a moving stage from the fraction q of it gone (elapsed over its length), for
// a float or lanes: the attack is q itself, the decay falls from 1 to the sustain level and
// the release from the level it began at to 0, both along the square of 1 - q.
template <class T>
[[gnu::always_inline]] inline T DecayLevel(T q, T sustain) {
    const T a = T(1.0f) - q;
    const T a2 = a * a;
    return (T(1.0f) - a2) * sustain + a2;
}

template <class T>
[[gnu::always_inline]] inline T ReleaseLevel(T q, T from) {
    const T a = T(1.0f) - q;
    return a * a * from;
}

// One frame of a moving stage, for a float or lanes: the time goes on by dt and, where it
// reaches the stage's length, the stage ends; an attack carries the excess into the decay.
// Gives where the stage ended (a bool, or a lane mask), for the caller to move it one on.
template <class T>
[[gnu::always_inline]] inline auto StepStage(T& elapsed, T length, T dt, bool carriesExcess) {
    elapsed = elapsed + dt;
    const auto reached = elapsed >= length;
    if (carriesExcess) elapsed = select(reached, elapsed - length, elapsed);
    return reached;
}

struct Envelope {
    enum Stage : int32_t { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3, kIdle = 4 };

    int32_t stage = kIdle;
    EnvelopeSettings settings;  // copied from the instrument at every note start
    float elapsed = 0.0f;       // ms in the current stage
    float releaseLevel = 0.0f;  // level when the release began

    // The attack always starts from 0, whatever was sounding.
    void trigger() {
        stage = kAttack;
        elapsed = 0.0f;
    }

    void release() {
        releaseLevel = level();
        stage = kRelease;
        elapsed = 0.0f;
    }

    float level() const {
        switch (stage) {
            case kAttack: return elapsed / settings.attack;
            case kDecay: return DecayLevel(elapsed / settings.decay, settings.sustain);
            case kSustain: return settings.sustain;
            case kRelease: return ReleaseLevel(elapsed / settings.release, releaseLevel);
            default: return 0.0f;
        }
    }

    // One frame; dt is frameMilliseconds() of the current rate.
    void step(float dt) {
        switch (stage) {
            case kAttack:
                if (StepStage(elapsed, settings.attack, dt, true)) stage = kDecay;
                break;
            case kDecay:
                if (StepStage(elapsed, settings.decay, dt, false)) stage = kSustain;
                break;
            case kRelease:
                if (StepStage(elapsed, settings.release, dt, false)) stage = kIdle;
                break;
            default: break;
        }
    }

    bool idle() const { return stage == kIdle; }

    // True when every level the envelope can give from here on is finite.
    bool levelsFinite() const {
        return settings.attack > 0.0f && settings.decay > 0.0f && settings.release > 0.0f &&
               settings.sustain - settings.sustain == 0.0f && releaseLevel - releaseLevel == 0.0f;
    }
};

// Length of one frame in milliseconds, computed in double and rounded to float.
inline float frameMilliseconds() { return static_cast<float>(1000.0 / SampleRate); }
