// The sampler's device block as a file: checked parsing into its parts, and building one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SamplerBlock {
    uint32_t gsmBytes = 0;  // G
    uint32_t pcmBytes = 0;  // Q
    // The wave-format record.
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::string extra;              // the record's extra bytes
    std::string_view record;        // the whole record as stored (18 + extra bytes)
    std::string_view gsm;           // G bytes
    std::vector<float> parameters;  // K values
};

// Splits a block that meets the rules the song check applies: the trailing length word
// equals the size, the record and G bytes fit, the parameters fill the rest in whole f32
// values and the record's rate lies in the song's range. The views point into `bytes`. On
// failure returns false with a one-line reason.
bool parseSamplerBlock(std::string_view bytes, SamplerBlock& out, std::string& reason);

// A GSM 6.10 mono record (65-byte blocks of 320 samples) at `rate`, the data and the values.
std::string buildSamplerBlock(const std::vector<uint8_t>& gsm, uint32_t pcmBytes, uint32_t rate,
                              const std::vector<float>& parameters);
