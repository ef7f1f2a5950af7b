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
// What every backend must do, so that all platforms expand a sample alike: decode
// min(gsmBytes / 65, pcmCapacityBytes / 640) whole 65-byte blocks, in order, each into 320
// samples, starting from a fresh decoder state for every call, and return the bytes
// written, 640 per block. Return 0, writing nothing that counts, for a record that is not
// GSM 6.10 (tag 49) mono with block align 65, when no decoder is available, or when the
// conversion fails. Never write past the capacity. (The sample expansion also requires 320
// samples per block in the extra bytes, and passes whole blocks with exactly their capacity.)
uint32_t gsmDecode(const GsmWaveFormat& format, const uint8_t* extra, const uint8_t* gsm, uint32_t gsmBytes,
                   int16_t* pcm, uint32_t pcmCapacityBytes);
