// A sampler's sample: GSM 6.10 data expanded once to floats through the platform's decoder,
// kept with copies of the compressed bytes and their wave-format record so that the
// sampler can write its block back.
#pragma once

#include <cstdint>

struct GsmSample {
    uint8_t* waveFormat = nullptr;  // the stored record: 18 bytes, then its extra bytes
    uint32_t gsmBytes = 0;          // G
    uint32_t pcmBytes = 0;          // Q: the stated length as 16-bit PCM
    uint8_t* gsmData = nullptr;     // G bytes
    float* samples = nullptr;       // -1..1
    int32_t sampleCount = 0;

    // Copies the G data bytes and the record (18 + its extra size bytes, little-endian as
    // stored) and expands them. Only a GSM 6.10 mono record with 65-byte, 320-sample blocks
    // decodes; any other gives 0 frames, as does a platform without a decoder. Whole blocks
    // are decoded, as many as fit in 2Q bytes of PCM: min(G / 65, 2Q / 640) of them. A
    // trailing partial block is ignored.
    static GsmSample* expand(const uint8_t* gsm, uint32_t gsmBytes, uint32_t pcmBytes, const uint8_t* waveFormat);
    // Whether a record (18 + its extra size bytes) is the one kind expand decodes.
    static bool decodable(const uint8_t* waveFormat);
    void destroy();

    // 18 + the record's extra size.
    uint32_t waveFormatBytes() const;
};
