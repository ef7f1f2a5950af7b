// The silent sound buffer on the monotonic clock.
#include "platform/posix/silent_sound.h"

#include <time.h>

// The position is computed from the clock at each query: the bytes heard at the start plus four
// for each whole frame since. What callers write into the ring has no effect on it.
struct SilentSound {
    uint32_t sampleRate;
    uint32_t bytes;
    uint64_t heardBytes;
    int64_t startNanoseconds;
    uint8_t* ring;
};

namespace {

int64_t nowNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

SilentSound* silentSoundCreate(uint32_t sampleRate, uint32_t bytes, uint64_t heardBytes) {
    // The start is rounded down to a whole 4-byte frame, 4003 to 4000, and the ring begins zeroed.
    return new SilentSound{sampleRate, bytes, heardBytes & ~uint64_t{3}, nowNanoseconds(), new uint8_t[bytes]()};
}

uint64_t silentSoundPlayed(SilentSound* sound) {
    const int64_t elapsed = nowNanoseconds() - sound->startNanoseconds;
    // Whole frames played: seconds x rate, without overflow for days of play.
    const int64_t frames =
        elapsed / 1000000000 * sound->sampleRate + elapsed % 1000000000 * sound->sampleRate / 1000000000;
    // At 44100 Hz, 2.5 s gives 88200 + 22050 = 110250 frames, so 441000 bytes.
    return sound->heardBytes + static_cast<uint64_t>(frames) * 4;
}

uint32_t silentSoundPlayCursor(SilentSound* sound) {
    return static_cast<uint32_t>(silentSoundPlayed(sound) % sound->bytes);
}

uint8_t* silentSoundRing(SilentSound* sound) { return sound->ring; }

void silentSoundDestroy(SilentSound* sound) {
    delete[] sound->ring;
    delete sound;
}
