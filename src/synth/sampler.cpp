// Parameters, block load and save, and the voices of the sampler.
#include "synth/sampler.h"

#include "runtime/heap.h"
#include "runtime/little_endian.h"
#include "runtime/math.h"
#include "runtime/memory.h"
#include "synth/allocate.h"
#include "synth/curves.h"
#include "synth/sampler_block_layout.h"
#include "synth/sampler_voice.h"

Sampler::Sampler() : Instrument(kParameterCount) {}

Voice* Sampler::makeVoice() { return allocate<SamplerVoice>(this); }

// The sample goes while the voice list is still in place, since replaceSample walks it to detach
// the notes.
Device* Sampler::destroy(int flags) {
    rtFree(blockBuffer);
    blockBuffer = nullptr;
    replaceSample(nullptr);
    return Instrument::destroy(flags);
}

// An index outside the list is ignored, so surplus values in a loaded block change nothing.
void Sampler::setParameter(int index, float x) {
    switch (index) {
        SAMPLER_PARAMETERS(PARAMETER_SET_CASE)
        default: break;
    }
}

// Unknown indices read parameter 0.
float Sampler::getParameter(int index) {
    // Index 0 has its own case, so the default recurses once at most.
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
            // With length 0 every index fails the range test in fetch, which stops the playback
            // before the null data is read. This must precede the destroy below.
            playback.data = nullptr;
            playback.length = 0;
        }
        sample->destroy();
    }
    sample = fresh;
}

void Sampler::loadParameters(const uint8_t* block, int length) {
    sampler_block::View view;
    // The sign is tested first because a negative length would widen to a huge unsigned size. A
    // rejected block leaves the old sample and settings as they were.
    if (length < 0 || !sampler_block::view(block, static_cast<uint64_t>(length), &view)) return;
    replaceSample(GsmSample::expand(view.gsm, view.gsmBytes, view.pcmBytes, view.record));
    // K by truncating division; a block without room for the length word sets nothing.
    for (uint64_t i = 0; i < view.valueCount; ++i)
        setParameter(static_cast<int>(i), loadF32(block + view.valuesAt + 4 * i));
}

// The caller gets a pointer to blockBuffer, which this object owns: it holds until the next save
// that has a sample, or until destroy.
int Sampler::saveParameters(uint8_t** out) {
    using namespace sampler_block;
    if (sample == nullptr) return 0;
    rtFree(blockBuffer);
    const uint32_t recordBytes = sample->waveFormatBytes();
    const uint32_t valuesAt = kRecordAt + recordBytes + sample->gsmBytes;
    // With a 20-byte record and 65 GSM bytes the values start at 8 + 20 + 65 = 93, and 26
    // parameters give 93 + 104 + 4 = 201 bytes.
    const uint32_t size = valuesAt + 4 * kParameterCount + kLengthWordBytes;
    blockBuffer = static_cast<uint8_t*>(rtAlloc(size));
    storeU32(blockBuffer + kGsmBytesAt, sample->gsmBytes);
    storeU32(blockBuffer + kPcmBytesAt, sample->pcmBytes);
    rtCopy(blockBuffer + kRecordAt, sample->waveFormat, recordBytes);
    rtCopy(blockBuffer + kRecordAt + recordBytes, sample->gsmData, sample->gsmBytes);
    for (int i = 0; i < kParameterCount; ++i) storeF32(blockBuffer + valuesAt + 4 * i, getParameter(i));
    // The stated size counts this word too, as check expects.
    storeU32(blockBuffer + size - kLengthWordBytes, size);
    *out = blockBuffer;
    return static_cast<int>(size);
}
