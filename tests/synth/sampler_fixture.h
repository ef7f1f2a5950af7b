// Sampler blocks built in memory, and samplers holding a given sample without GSM.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "runtime/heap.h"
#include "synth/gsm_sample.h"
#include "synth/sampler.h"
#include "synth/sampler_voice.h"

struct BlockRecord {
    uint16_t tag = 49, channels = 1;
    uint32_t rate = 44100, averageRate = 8957;
    uint16_t align = 65, bits = 0;
    std::vector<uint16_t> extra = {320};
};

// G, Q, the record, the GSM bytes, the values and the length word.
inline std::vector<uint8_t> samplerBlock(const std::vector<uint8_t>& gsm, uint32_t q, const BlockRecord& r,
                                         const std::vector<float>& values) {
    std::vector<uint8_t> b;
    auto put = [&b](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(gsm.size(), 4);
    put(q, 4);
    put(r.tag, 2);
    put(r.channels, 2);
    put(r.rate, 4);
    put(r.averageRate, 4);
    put(r.align, 2);
    put(r.bits, 2);
    put(r.extra.size() * 2, 2);
    for (uint16_t e : r.extra) put(e, 2);
    b.insert(b.end(), gsm.begin(), gsm.end());
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(bits, 4);
    }
    put(b.size() + 4, 4);
    return b;
}

// Any bytes are valid GSM 6.10 frames; these are reproducible.
inline std::vector<uint8_t> gsmBytes(size_t count, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Gives the sampler `data` as its sample, as if expanded from a GSM block of no bytes.
inline void holdSample(Sampler* sampler, const std::vector<float>& data) {
    auto* sample = new (rtAlloc(sizeof(GsmSample))) GsmSample();
    const uint8_t record[20] = {49, 0, 1, 0, 0x44, 0xac, 0, 0, 0xfd, 0x22, 0, 0, 65, 0, 0, 0, 2, 0, 0x40, 0x01};
    sample->waveFormat = static_cast<uint8_t*>(rtAlloc(sizeof record));
    std::memcpy(sample->waveFormat, record, sizeof record);
    sample->samples = static_cast<float*>(rtAlloc(data.size() * sizeof(float) + 1));
    if (!data.empty()) std::memcpy(sample->samples, data.data(), data.size() * sizeof(float));
    sample->sampleCount = static_cast<int32_t>(data.size());
    if (sampler->sample != nullptr) sampler->sample->destroy();
    sampler->sample = sample;
}

inline SamplePlayback& playbackOf(Device* sampler, int voice = 0) {
    return static_cast<SamplerVoice*>(static_cast<Sampler*>(sampler)->voices[voice])->playback;
}
