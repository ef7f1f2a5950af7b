// The process-wide sample rate and tempo that every device and voice reads.
#pragma once

#include <cstdint>

// Frames per second. Written while a song loads, before any render worker starts; read
// without locks afterwards.
extern double SampleRate;
// Beats per minute; the stereo delay counts its steps in sixteenth notes of it.
extern int32_t Tempo;
