// Headless backend: no audio output ever, so every sound buffer is the silent one, quietly.
#include "platform/sound_buffer.h"

#include "platform/ring_region.h"
#include "platform/silent_sound.h"
#include "platform/sound_break_counter.h"

// A silent buffer that counts time stands in for a device, and callers fill its ring through lock
// and unlock. A successful lock records where its region ends in the running byte count; the
// unlock after it passes that end and the heard position to the break counter.
struct SoundBuffer {
    SilentSound* silent;
    uint32_t bytes;
    uint32_t sampleRate;
    uint64_t lockedEnd;  // position just past the region locked last
    SoundBreakCounter breaks;
};

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* buffer =
        new SoundBuffer{silentSoundCreate(systemClock(), sampleRate, bytes, 0), bytes, sampleRate, 0, {}};
    buffer->breaks.start(bytes);
    return buffer;
}

uint64_t soundBufferHeard(SoundBuffer* buffer) { return silentSoundPlayed(buffer->silent); }

bool soundBufferLock(SoundBuffer* buffer, uint64_t from, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    // `from` is a running position, so it is wrapped here: in a ring of 4000 bytes, 9000 starts at
    // offset 1000.
    const bool locked = ringRegion(silentSoundRing(buffer->silent), buffer->bytes,
                                   static_cast<uint32_t>(from % buffer->bytes), bytes, part1, size1, part2, size2);
    // Not wrapped, so it compares directly with the played position; a failed lock keeps the
    // previous end.
    if (locked) buffer->lockedEnd = from + bytes;
    return locked;
}

void soundBufferUnlock(SoundBuffer* buffer, void*, uint32_t, void*, uint32_t) {
    buffer->breaks.refilled(silentSoundPlayed(buffer->silent), buffer->lockedEnd, buffer->bytes);
}

SoundBreaks soundBufferBreaks(SoundBuffer* buffer) {
    return buffer->breaks.breaks(silentSoundPlayed(buffer->silent), buffer->sampleRate);
}

void soundBufferDestroy(SoundBuffer* buffer) {
    silentSoundDestroy(buffer->silent);
    delete buffer;
}
