// GSM 6.10 full-rate decoding of a whole stored sample, as the platform's codec provides it.
#pragma once

#include <cstdint>

// The stored wave-format record (the 18 bytes before any extra bytes).
struct GsmWaveFormat {
    uint16_t formatTag;  // 49 for GSM 6.10
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;  // 65 bytes hold 320 samples
    uint16_t bitsPerSample;
    uint16_t extraSize;
};

// Decodes `gsmBytes` of data into at most `pcmCapacityBytes` of 16-bit mono PCM.
// Returns the bytes produced; 0 when no decoder is available or decoding fails.
uint32_t gsmDecode(const GsmWaveFormat& format, const uint8_t* extra, const uint8_t* gsm, uint32_t gsmBytes,
                   int16_t* pcm, uint32_t pcmCapacityBytes);
