// The process-wide sample rate and tempo that every device and voice reads.
#pragma once

#include <cstdint>

// Frames per second. Written while a song loads, before any render worker starts; read
// without locks afterwards.
extern double SampleRate;
// Beats per minute; the stereo delay counts its steps in sixteenth notes of it.
extern int32_t Tempo;

// The tempos and frame rates a song may state; a sample's record states a rate in the same
// range.
constexpr int32_t kMinTempo = 1;
constexpr int32_t kMaxTempo = 999;
constexpr int32_t kMinSampleRate = 8000;
constexpr int32_t kMaxSampleRate = 192000;
