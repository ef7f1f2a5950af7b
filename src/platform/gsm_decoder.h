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

// Decodes `gsmBytes` of data into at most `pcmCapacityBytes` of 16-bit mono PCM at the
// record's rate. `extra` holds the record's extraSize extra bytes.
//
// What every backend must do, so that all platforms expand a sample alike. The caller has
// checked the record (tag 49, 1 channel, block align 65, extra size at least 2 with 320
// samples per block in its first two bytes), passes a whole number of 65-byte blocks and a
// capacity of exactly 640 bytes per block. The backend decodes each block, in order, into
// 320 samples, starting from a fresh decoder state for every call, and returns the bytes
// written: gsmBytes / 65 x 640. It returns 0 when no decoder is available or the
// conversion fails, and never writes past the capacity.
uint32_t gsmDecode(const GsmWaveFormat& format, const uint8_t* extra, const uint8_t* gsm, uint32_t gsmBytes,
                   int16_t* pcm, uint32_t pcmCapacityBytes);
