// GSM 6.10 encoding of 16-bit mono PCM in the WAV-style packing the sampler's decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole 65-byte blocks of 320 samples each; the last block is padded with silence.
std::vector<uint8_t> encodeGsm(const std::vector<int16_t>& samples);
