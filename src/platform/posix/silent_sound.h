// A sound buffer that plays nothing: its play cursor follows the monotonic clock, so a
// show clocked by it still runs in real time. Shared by the backends as their fallback, and
// as what a lost output goes on with.
#pragma once

#include <cstdint>

struct SilentSound;

// Plays on from `heardBytes`, the bytes already heard (0 for a buffer of its own).
SilentSound* silentSoundCreate(uint32_t sampleRate, uint32_t bytes, uint64_t heardBytes);
// Bytes played since the start, `heardBytes` included.
uint64_t silentSoundPlayed(SilentSound* sound);
uint32_t silentSoundPlayCursor(SilentSound* sound);
// The ring itself: writes land in memory nobody plays.
uint8_t* silentSoundRing(SilentSound* sound);
void silentSoundDestroy(SilentSound* sound);
