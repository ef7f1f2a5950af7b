// A sound buffer that plays nothing: its play cursor follows the monotonic clock, so a
// show clocked by it still runs in real time. Shared by the backends as their fallback.
#pragma once

#include <cstdint>

struct SilentSound;

SilentSound* silentSoundCreate(uint32_t sampleRate, uint32_t bytes);
uint32_t silentSoundPlayCursor(SilentSound* sound);
// The ring itself: writes land in memory nobody plays.
uint8_t* silentSoundRing(SilentSound* sound);
void silentSoundDestroy(SilentSound* sound);
