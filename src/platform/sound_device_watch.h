// When a sound device that shows no progress (no callback, a cursor standing still) counts
// as gone. A device not yet heard is given seconds: a sound server may wait a second after
// the first callback before it asks for more, longer on a crowded machine, and a device
// taken for gone while it in fact plays on would be out of step with the silent clock that
// replaces it.
#pragma once

#include <cstdint>

struct SoundDeviceWatch {
    static constexpr int64_t kStartMilliseconds = 5000;
    static constexpr int64_t kStillMilliseconds = 800;

    int64_t lastProgress = 0;  // counter at the last sign of progress, or when the device opened
    bool started = false;      // the device is heard: a silence from now on is a loss

    void opened(int64_t now) {
        lastProgress = now;
        started = false;
    }

    void progressed(int64_t now) {
        lastProgress = now;
        started = true;
    }

    // `periodMilliseconds`: how long the device may go between two signs when all is well.
    bool gone(int64_t now, int64_t counterFrequency, int64_t periodMilliseconds) const {
        const int64_t allowed = started ? periodMilliseconds + kStillMilliseconds : kStartMilliseconds;
        return now > lastProgress && now - lastProgress > allowed * counterFrequency / 1000;
    }
};
