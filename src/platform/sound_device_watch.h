// When a sound device that shows no progress (no callback, a cursor standing still) counts
// as gone. A device not yet heard is given seconds: a sound server may wait a second or two
// after the first callbacks before it asks for more, longer on a crowded machine, and a
// device taken for gone while it in fact plays on would be out of step with the silent clock
// that replaces it. Once heard, a device may stay quiet for as long as it still holds sound
// to play, and a little more: some drivers ask for several callbacks at once (ALSA takes
// four, then waits over a second), so what it holds counts, not the time of one callback.
#pragma once

#include <cstdint>

struct SoundDeviceWatch {
    static constexpr int64_t kStartMilliseconds = 5000;
    static constexpr int64_t kStillMilliseconds = 800;

    int64_t lastProgress = 0;  // counter at the last sign of progress, or when the device opened
    int64_t heldUntil = 0;     // counter when the device plays out what it has been handed
    bool called = false;       // a callback came since the device opened
    bool started = false;      // the device is heard: a silence from now on is a loss

    void opened(int64_t now) {
        lastProgress = now;
        heldUntil = now;
        called = false;
        started = false;
    }

    // A cursor that moved: the device plays.
    void progressed(int64_t now) {
        lastProgress = now;
        if (heldUntil < now) heldUntil = now;
        started = true;
    }

    // A callback that handed the device `handedTicks` (counter ticks) of sound. The device is
    // heard once a callback comes after a wait of half what it was handed: a device filling
    // its buffer calls back at once, one that plays waits for room.
    void calledBack(int64_t now, int64_t handedTicks) {
        if (called && now - lastProgress >= handedTicks / 2) started = true;
        called = true;
        lastProgress = now;
        heldUntil = (heldUntil > now ? heldUntil : now) + handedTicks;
    }

    bool gone(int64_t now, int64_t counterFrequency) const {
        if (!started) return now > lastProgress && now - lastProgress > kStartMilliseconds * counterFrequency / 1000;
        const int64_t quiet = heldUntil > lastProgress ? heldUntil : lastProgress;
        return now > quiet && now - quiet > kStillMilliseconds * counterFrequency / 1000;
    }
};
