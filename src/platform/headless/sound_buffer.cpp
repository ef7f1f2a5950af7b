// Headless backend: no audio output ever, so every sound buffer is the silent one, quietly.
#include "platform/sound_buffer.h"

#include "platform/posix/ring_region.h"
#include "platform/posix/silent_sound.h"

// Pairs a silent sound, whose clock drives the play cursor, with the ring's size, which the lock
// needs to check a region and split it at the wrap.
struct SoundBuffer {
    SilentSound* silent;
    uint32_t bytes;
};

SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes) {
    return new SoundBuffer{silentSoundCreate(sampleRate, bytes), bytes};
}

uint32_t soundBufferPlayCursor(SoundBuffer* buffer) { return silentSoundPlayCursor(buffer->silent); }

bool soundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2) {
    return ringRegion(silentSoundRing(buffer->silent), buffer->bytes, offset, bytes, part1, size1, part2, size2);
}

// Nothing to hand back: the lock gave out pointers straight into the ring, and no player reads it.
void soundBufferUnlock(SoundBuffer*, void*, uint32_t, void*, uint32_t) {}

void soundBufferDestroy(SoundBuffer* buffer) {
    silentSoundDestroy(buffer->silent);
    delete buffer;
}
