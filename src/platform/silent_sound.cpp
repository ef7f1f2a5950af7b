// The silent sound buffer on the performance clock.
#include "platform/silent_sound.h"

#include "runtime/heap.h"
#include "runtime/memory.h"

// Keeps a position that depends on the clock alone: creation notes the counter, and a query turns
// the ticks since then into bytes on top of the starting count. The ring is only memory to write
// into; its contents never affect the position.
struct SilentSound {
    PerformanceClock* clock;
    uint32_t sampleRate;
    uint64_t heardBytes;
    int64_t startCounter;
    uint8_t* ring;
};

SilentSound* silentSoundCreate(PerformanceClock& clock, uint32_t sampleRate, uint32_t bytes, uint64_t heardBytes) {
    SilentSound* sound = static_cast<SilentSound*>(rtAlloc(sizeof(SilentSound)));
    uint8_t* ring = static_cast<uint8_t*>(rtAlloc(bytes));
    rtFill(ring, 0, bytes);
    *sound = SilentSound{&clock, sampleRate, heardBytes & ~uint64_t{3}, clock.counter(), ring};
    return sound;
}

uint64_t silentSoundPlayed(SilentSound* sound) {
    const int64_t elapsed = sound->clock->counter() - sound->startCounter;
    const int64_t perSecond = sound->clock->frequency();
    // Whole frames played: seconds x rate, without overflow for days of play.
    const int64_t frames =
        elapsed / perSecond * sound->sampleRate + elapsed % perSecond * sound->sampleRate / perSecond;
    // The starting count was cut to whole 4-byte frames, so the sum stays a multiple of 4: 10
    // bytes at creation count as 8.
    return sound->heardBytes + static_cast<uint64_t>(frames) * 4;
}

uint8_t* silentSoundRing(SilentSound* sound) { return sound->ring; }

void silentSoundDestroy(SilentSound* sound) {
    rtFree(sound->ring);
    rtFree(sound);
}
