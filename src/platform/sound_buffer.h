// A looping 16-bit stereo output buffer that counts what has been heard, written by region.
//
// What a backend provides. The buffer is a ring of `bytes` bytes of interleaved little-endian
// int16 left/right frames at `sampleRate`, played round and round from offset 0 as soon as
// it is created. Positions are bytes heard since then: one count from the device to the
// player, which the ring's offsets are taken from. The stream thread writes each region
// just after it has been heard, so what it writes is heard one ring later. Threads:
// create, lock, unlock and destroy are called from the stream thread; the heard position is
// also read from the UI thread.
//
// An output that goes away while it plays (the device unplugged, the sound server ended, the
// buffer lost for good) is noticed within a fraction of a second: one stderr line says so and
// the buffer goes on as the silent one, its position continuing in real time from what had
// been heard.
#pragma once

#include <cstdint>

struct SoundBuffer;

// Breaks in the sound: each time the device played a part of the ring that the stream had
// not refilled since the ring's previous pass, however long it went on, and the longest.
struct SoundBreaks {
    uint32_t count;
    uint32_t longestMilliseconds;
};

// Starts playing (looping) at once, from silence. Never null: when no audio output can be
// opened the backend gives a silent buffer instead, whose heard position advances in real time
// as if it played, and writes one line on stderr saying that there is no sound. Opening the
// output never holds the caller for long: an output not open by the end of the ring's first
// pass (which plays silence) is given up in the same way. The output plays at `sampleRate`
// whatever the device's own rate (the backend converts).
SoundBuffer* soundBufferCreate(uint32_t sampleRate, uint32_t bytes);
// Bytes heard so far (a multiple of 4): what has been played out, less what the device still
// holds. It never moves back, through a device joining or going away included: a stream that
// saw it move back would take the whole ring as due. Callable from any thread.
uint64_t soundBufferHeard(SoundBuffer* buffer);
// Makes the ring's `bytes` (at most the ring) that play at position `from` writable, as one
// part or two at the wrap (then part 2 starts at the ring's start; without a wrap part 2 is
// null and size 2 is 0). False, with both parts null, when the region cannot be locked.
bool soundBufferLock(SoundBuffer* buffer, uint64_t from, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                     uint32_t* size2);
// Hands the written parts, with the sizes the lock returned, back to the player: the ring
// is fresh up to the locked region's end.
void soundBufferUnlock(SoundBuffer* buffer, void* part1, uint32_t size1, void* part2, uint32_t size2);
// The breaks so far, one still going on included. From the stream thread.
SoundBreaks soundBufferBreaks(SoundBuffer* buffer);
// Stops playing and releases the buffer and the output.
void soundBufferDestroy(SoundBuffer* buffer);
