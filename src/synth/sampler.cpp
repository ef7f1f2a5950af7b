// Parameters, block load and save, and the voices of the sampler.
#include "synth/sampler.h"

#include "runtime/heap.h"
#include "runtime/memory.h"
#include "synth/allocate.h"
#include "synth/curves.h"
#include "synth/sampler_voice.h"
#include "synth/truncate.h"

namespace {

// Moves a sampler between its byte block, its indexed parameters and the voices that play it.
// Loading checks the stated sizes, swaps in the expanded sample, then passes each stored float
// through setParameter; saving writes the same layout with values from getParameter. Loading and
// destroy both drop the old sample through replaceSample, which first detaches the voices.
uint32_t read32(const uint8_t* p) {
    uint32_t v;
    rtCopy(&v, p, 4);
    return v;
}

void write32(uint8_t* p, uint32_t v) { rtCopy(p, &v, 4); }

}  // namespace

Sampler::Sampler() : Instrument(kParameterCount) {}

Voice* Sampler::makeVoice() { return allocate<SamplerVoice>(this); }

Device* Sampler::destroy(int flags) {
    rtFree(blockBuffer);
    blockBuffer = nullptr;
    // Walks the voices, so it runs before the base class's destroy.
    replaceSample(nullptr);
    return Instrument::destroy(flags);
}

void Sampler::setParameter(int index, float x) {
    switch (index) {
        SAMPLER_PARAMETERS(PARAMETER_SET_CASE)
        default: break;
    }
}

// Unknown indices read parameter 0.
float Sampler::getParameter(int index) {
    switch (index) {
        SAMPLER_PARAMETERS(PARAMETER_GET_CASE)
        default: return getParameter(0);
    }
}

// A sounding note must not read the old sample's memory: it ends at its next frame.
void Sampler::replaceSample(GsmSample* fresh) {
    if (sample != nullptr) {
        for (Voice* voice : voices) {
            if (voice == nullptr) continue;
            SamplePlayback& playback = static_cast<SamplerVoice*>(voice)->playback;
            playback.data = nullptr;
            // With length 0 every index fails the range check in fetch, which clears playing and
            // lets render end the voice.
            playback.length = 0;
        }
        sample->destroy();
    }
    sample = fresh;
}

void Sampler::loadParameters(const uint8_t* block, int length) {
    if (length < 26) return;
    const uint32_t extraSize = static_cast<uint32_t>(block[24] | block[25] << 8);
    const uint32_t gsmBytes = read32(block);
    // Summed in 64 bits, so a huge stated G cannot wrap round and pass the length check.
    const int64_t dataStart = 26 + static_cast<int64_t>(extraSize);
    const int64_t parametersStart = dataStart + gsmBytes;
    if (parametersStart > length) return;
    replaceSample(GsmSample::expand(block + dataStart, gsmBytes, read32(block + 4), block + 8));
    // K by truncating division; a block without room for the length word sets nothing.
    const int64_t count = (length - parametersStart - 4) / 4;
    // A short block leaves the later parameters as they were; surplus values reach setParameter's
    // default case and do nothing.
    for (int64_t i = 0; i < count; ++i) {
        float value;
        rtCopy(&value, block + parametersStart + 4 * i, 4);
        setParameter(static_cast<int>(i), value);
    }
}

int Sampler::saveParameters(uint8_t** out) {
    if (sample == nullptr) return 0;
    // The sampler keeps ownership of the buffer, so a pointer handed out earlier dies at the next
    // save or at destroy.
    rtFree(blockBuffer);
    const uint32_t recordBytes = sample->waveFormatBytes();
    // An 18-byte record with 33 GSM bytes and 26 parameters gives 8 + 18 + 33 + 104 + 4 = 167.
    const uint32_t size = 8 + recordBytes + sample->gsmBytes + 4 * kParameterCount + 4;
    blockBuffer = static_cast<uint8_t*>(rtAlloc(size));
    write32(blockBuffer, sample->gsmBytes);
    write32(blockBuffer + 4, sample->pcmBytes);
    rtCopy(blockBuffer + 8, sample->waveFormat, recordBytes);
    rtCopy(blockBuffer + 8 + recordBytes, sample->gsmData, sample->gsmBytes);
    uint8_t* values = blockBuffer + 8 + recordBytes + sample->gsmBytes;
    for (int i = 0; i < kParameterCount; ++i) {
        const float value = getParameter(i);
        rtCopy(values + 4 * i, &value, 4);
    }
    write32(blockBuffer + size - 4, size);
    *out = blockBuffer;
    return static_cast<int>(size);
}
