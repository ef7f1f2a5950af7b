// The read head of a sampler voice: position and direction in the sample, the loop points,
// and the fetch of one value with the loop handling that follows it.
#pragma once

#include <cstdint>

#include "runtime/math.h"
#include "synth/floor.h"

struct SamplePlayback {
    enum LoopMode : int32_t { kPlayOnce = 0, kForwardLoop = 1, kPingPong = 2 };

    bool playing = false;
    // Copies of the owner's settings.
    float startPosition = 0.0f;
    bool reverse = false;
    int32_t loopMode = kForwardLoop;
    float loopStartFraction = 0.0f;
    float loopLengthFraction = 1.0f;
    int32_t interpolation = 1;
    // From the owner's sample, not owned.
    const float* data = nullptr;
    int32_t length = 0;  // frames

    double position = 0.0;   // sample frames
    double increment = 0.0;  // sample frames per output frame; negative while backwards
    int32_t loopStart = 0;   // frames, derived at each render call
    int32_t loopLength = 1;
    int32_t loopEnd = 1;
    bool backwards = false;

    // Truncations of float products, clipped so the loop lies in the sample with at least
    // one frame (sums in 64 bits: a fraction outside 0..1 cannot overflow them).
    void deriveLoopPoints() {
        const float frames = static_cast<float>(length);
        int64_t start = truncToInt32(frames * loopStartFraction);
        int64_t span = truncToInt32(frames * loopLengthFraction);
        if (span < 1) span = 1;
        if (start >= length) start = static_cast<int64_t>(length) - 1;
        int64_t end = start + span;
        if (end > length) {
            end = length;
            span = length - start;
        }
        loopStart = static_cast<int32_t>(start);
        loopLength = static_cast<int32_t>(span);
        loopEnd = static_cast<int32_t>(end);
    }

    // The value at the position, then one step on. Leaving the sample ends the playback
    // (and returns 0).
    [[gnu::always_inline]] float fetch() {
        const double whole = floorToward(position);
        const double fraction = position - whole;
        const int32_t index = truncToInt32(whole);
        if (index < 0 || index >= length) {
            playing = false;
            return 0.0f;
        }
        float v = 0.0f;
        if (interpolation == 0) {
            v = data[index];
        } else if (interpolation == 1) {
            int32_t next = index + 1;
            if (loopMode == kForwardLoop && next == loopEnd) next = loopStart;
            const double after = next >= 0 && next < length ? static_cast<double>(data[next]) : 0.0;
            v = static_cast<float>((1.0 - fraction) * static_cast<double>(data[index]) + fraction * after);
        }
        position += increment;
        if (loopMode == kForwardLoop) {
            if (increment > 0.0) {
                wrapBelowEnd();
            } else {
                wrapFromStart();
            }
        } else if (loopMode == kPingPong) {
            if (increment > 0.0 && position >= loopEnd) {
                position = static_cast<double>(loopEnd) - 1.0;
                turn();
            } else if (increment < 0.0 && position < loopStart) {
                position = loopStart;
                turn();
            }
        }
        return v;
    }

  private:
    void turn() {
        backwards = !backwards;
        increment = -increment;
    }

    // Whole loop lengths off until the position is below the loop end. A position further
    // out than any playable rate carries it drops many lengths in one step (exact below
    // 2^52), and one that is not finite or beyond 2^52 is left for the next fetch to end,
    // so a wild pitch cannot stall the render.
    void wrapBelowEnd() {
        if (!(position < 4503599627370496.0)) return;
        const double over = position - loopEnd;
        if (over >= 65536.0 * loopLength) position -= floorToward(over / loopLength) * loopLength;
        while (position >= loopEnd) position -= loopLength;
    }

    // Whole loop lengths on until the position is at or above the loop start.
    void wrapFromStart() {
        if (!(position > -4503599627370496.0)) return;
        const double under = loopStart - position;
        if (under >= 65536.0 * loopLength) position += floorToward(under / loopLength) * loopLength;
        while (position < loopStart) position += loopLength;
    }
};
