// Headless backend: no audio output ever, so every sound buffer is the silent one, quietly.
#include "platform/sound_buffer.h"

#include "platform/ring_region.h"
#include "platform/silent_sound.h"
#include "platform/sound_break_counter.h"

struct SoundBuffer {
    SilentSound* silent;
    uint32_t bytes;
    uint32_t sampleRate;
    SoundBreakCounter breaks;
};

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    SoundBuffer* buffer =
        new SoundBuffer{silentSoundCreate(systemClock(), sampleRate, bytes, 0), bytes, sampleRate, {}};
    buffer->breaks.start(bytes);
    return buffer;
}

uint32_t soundBufferPlayCursor(SoundBuffer* buffer) { return silentSoundPlayCursor(buffer->silent); }

bool soundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    return ringRegion(silentSoundRing(buffer->silent), buffer->bytes, offset, bytes, part1, size1, part2, size2);
}

void soundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t size1, void*, uint32_t size2) {
    const uint8_t* ring = silentSoundRing(buffer->silent);
    const uint32_t end = static_cast<uint32_t>((static_cast<uint8_t*>(part1) - ring + size1 + size2) % buffer->bytes);
    const uint64_t played = silentSoundPlayed(buffer->silent);
    buffer->breaks.refilled(played, absoluteBefore(played, end, buffer->bytes), buffer->bytes);
}

SoundBreaks soundBufferBreaks(SoundBuffer* buffer) {
    return buffer->breaks.breaks(silentSoundPlayed(buffer->silent), buffer->sampleRate);
}

void soundBufferDestroy(SoundBuffer* buffer) {
    silentSoundDestroy(buffer->silent);
    delete buffer;
}
