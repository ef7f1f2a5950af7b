// Layout of the sampler block: G, Q, the wave-format record, the GSM data, the parameter
// values and the total length, little-endian.
#include "sampler_block/sampler_block.h"

#include <cstring>

#include "file_io/little_endian.h"

namespace {

using file_io::get16;
using file_io::get32;

// Reads and writes the same byte layout: G at 0, Q at 4, an 18-byte record at 8 whose last field
// counts the extra bytes after it, then the GSM data, the values and a closing length word.
// Parsing checks all the sizes before it slices anything, and building writes the fields strictly
// in order, so the two must change together.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool parseSamplerBlock(std::string_view bytes, SamplerBlock& out, std::string& reason) {
    const uint64_t size = bytes.size();
    // 8 bytes of G and Q, 18 of record and 4 of length: the smallest possible block.
    if (size < 30) {
        reason = "too short for a sampler block (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (size >= (1u << 31)) {
        reason = "too large for a sampler block";
        return false;
    }
    const uint32_t stated = get32(bytes, size - 4);
    if (stated != size) {
        reason = "its length word says " + std::to_string(stated) + " bytes, but it has " + std::to_string(size);
        return false;
    }
    out.gsmBytes = get32(bytes, 0);
    out.pcmBytes = get32(bytes, 4);
    const uint16_t extraSize = get16(bytes, 24);
    const uint64_t dataStart = 26 + static_cast<uint64_t>(extraSize);
    // Summed in 64 bits, because a huge G would wrap in 32 and pass the check below. That check
    // also keeps the later subtractions from going below zero.
    const uint64_t valuesStart = dataStart + out.gsmBytes;
    if (valuesStart + 4 > size) {
        reason = "its record (" + std::to_string(18 + extraSize) + " bytes) and G=" + std::to_string(out.gsmBytes) +
                 " do not fit in its " + std::to_string(size) + " bytes";
        return false;
    }
    if ((size - valuesStart - 4) % 4 != 0) {
        reason = "its parameter values (" + std::to_string(size - valuesStart - 4) + " bytes) are not whole f32 values";
        return false;
    }
    // G and Q are already stored by now, so a failed parse can leave `out` partly filled.
    out.formatTag = get16(bytes, 8);
    out.channels = get16(bytes, 10);
    out.samplesPerSecond = get32(bytes, 12);
    out.averageBytesPerSecond = get32(bytes, 16);
    out.blockAlign = get16(bytes, 20);
    out.bitsPerSample = get16(bytes, 22);
    out.extra = std::string(bytes.substr(26, extraSize));
    out.record = bytes.substr(8, 18 + extraSize);
    out.gsm = bytes.substr(dataStart, out.gsmBytes);
    out.parameters.resize((size - valuesStart - 4) / 4);
    for (size_t i = 0; i < out.parameters.size(); ++i) {
        const uint32_t bits = get32(bytes, valuesStart + 4 * i);
        std::memcpy(&out.parameters[i], &bits, 4);
    }
    return true;
}

std::string buildSamplerBlock(const std::vector<uint8_t>& gsm, uint32_t pcmBytes, uint32_t rate,
                              const std::vector<float>& parameters) {
    std::string out;
    put32(out, static_cast<uint32_t>(gsm.size()));
    put32(out, pcmBytes);
    put16(out, 49);  // GSM 6.10
    put16(out, 1);
    put32(out, rate);
    // At 44100 this gives 8957, rounded down; the product is taken in 64 bits so that a high rate
    // cannot overflow.
    put32(out, static_cast<uint32_t>(static_cast<uint64_t>(rate) * 65 / 320));  // bytes per second
    put16(out, 65);
    put16(out, 0);
    put16(out, 2);
    put16(out, 320);  // samples per block
    out.append(reinterpret_cast<const char*>(gsm.data()), gsm.size());
    for (float value : parameters) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        put32(out, bits);
    }
    // The length word counts itself: 65 GSM bytes and two values give 28 + 65 + 8 + 4 = 105.
    put32(out, static_cast<uint32_t>(out.size() + 4));
    return out;
}
