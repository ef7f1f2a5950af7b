// A sound buffer that plays nothing: what it has heard follows the performance clock, so a
// show clocked by it still runs in real time. Every backend's fallback, and what a lost
// output goes on with.
#pragma once

#include <cstdint>

#include "platform/clock.h"

struct SilentSound;

// Plays on from `heardBytes`, the bytes already heard (0 for a buffer of its own), timed by
// `clock`, which must outlive it.
SilentSound* silentSoundCreate(PerformanceClock& clock, uint32_t sampleRate, uint32_t bytes, uint64_t heardBytes);
// Bytes played since the start, `heardBytes` included.
uint64_t silentSoundPlayed(SilentSound* sound);
// The ring itself: writes land in memory nobody plays.
uint8_t* silentSoundRing(SilentSound* sound);
void silentSoundDestroy(SilentSound* sound);
