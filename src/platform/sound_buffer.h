// A looping 16-bit stereo output buffer with a play cursor, written region by region.
#pragma once

#include <cstdint>

struct SoundBuffer;

// Starts playing (looping) at once; `bytes` is the whole ring.
SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes);
// Byte offset of the play cursor in the ring; advances with the audio actually played.
uint32_t soundBufferPlayCursor(SoundBuffer* buffer);
// Locks `bytes` from `offset`, as one part or two at the wrap (second part null, size 0).
bool soundBufferLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2);
void soundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t size1, void* part2, uint32_t size2);
