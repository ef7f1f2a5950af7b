// Expansion of GSM 6.10 sample data through the platform's decoder.
#include "synth/gsm_sample.h"

#include "platform/gsm_decoder.h"
#include "runtime/heap.h"
#include "runtime/little_endian.h"
#include "runtime/memory.h"
#include "synth/allocate.h"
#include "synth/sampler_block_layout.h"

using namespace sampler_block;

namespace {

uint8_t* copyOf(const uint8_t* bytes, uint32_t count) {
    // No bytes give null; expand then finds zero blocks and returns before the decoder would read
    // the data.
    if (count == 0) return nullptr;
    auto* copy = static_cast<uint8_t*>(rtAlloc(count));
    rtCopy(copy, bytes, count);
    return copy;
}

// Keeps the sample count and the float products of loop fractions within int32.
constexpr uint64_t kMaxBlocks = 0x7fffffff / kGsmBlockSamples;
constexpr uint32_t kPcmBlockBytes = 2 * kGsmBlockSamples;

}  // namespace

uint32_t GsmSample::waveFormatBytes() const { return kRecordFixedBytes + loadU16(waveFormat + kExtraSizeAt); }

bool GsmSample::decodable(const uint8_t* record) {
    // The extra-size test must precede the samples-per-block read: that field lies in the extra
    // bytes, and && keeps a record without them from being read past its end.
    return loadU16(record + kFormatTagAt) == kGsm610Tag && loadU16(record + kChannelsAt) == 1 &&
           loadU16(record + kBlockAlignAt) == kGsmBlockBytes && loadU16(record + kExtraSizeAt) >= 2 &&
           loadU16(record + kSamplesPerBlockAt) == kGsmBlockSamples;
}

GsmSample* GsmSample::expand(const uint8_t* gsm, uint32_t gsmBytes, uint32_t pcmBytes, const uint8_t* waveFormat) {
    GsmSample* sample = allocate<GsmSample>();
    sample->gsmBytes = gsmBytes;
    sample->pcmBytes = pcmBytes;
    sample->waveFormat = copyOf(waveFormat, kRecordFixedBytes + loadU16(waveFormat + kExtraSizeAt));
    sample->gsmData = copyOf(gsm, gsmBytes);

    const uint8_t* record = sample->waveFormat;
    uint64_t blocks = gsmBytes / kGsmBlockBytes;
    // The 64-bit factor keeps the doubling from wrapping for a large pcmBytes. For example, 1000
    // gives 2000 / 640, so 3 blocks fit.
    const uint64_t fitting = 2ull * pcmBytes / kPcmBlockBytes;
    if (fitting < blocks) blocks = fitting;
    if (kMaxBlocks < blocks) blocks = kMaxBlocks;
    // The copies are already in place, so a sample that cannot be decoded still keeps its bytes
    // for writing back, with null samples and a count of 0.
    if (!decodable(record) || blocks == 0) return sample;

    const GsmWaveFormat format = {loadU16(record + kFormatTagAt),  loadU16(record + kChannelsAt),
                                  loadU32(record + kRateAt),       loadU32(record + kAverageBytesAt),
                                  loadU16(record + kBlockAlignAt), loadU16(record + kBitsPerSampleAt),
                                  loadU16(record + kExtraSizeAt)};
    // With blocks at most 6710886, this is at most 4294967040 and fits 32 bits.
    const uint32_t capacity = static_cast<uint32_t>(blocks * kPcmBlockBytes);
    auto* pcm = static_cast<int16_t*>(rtAlloc(capacity));
    uint32_t produced = gsmDecode(format, record + kRecordFixedBytes, sample->gsmData,
                                  static_cast<uint32_t>(blocks * kGsmBlockBytes), pcm, capacity);
    if (produced > capacity) produced = capacity;
    // Two bytes make one sample and an odd last byte is dropped; the clamp above keeps the count
    // within both the PCM buffer and int32.
    const int32_t count = static_cast<int32_t>(produced / 2);
    if (count > 0) {
        sample->samples = static_cast<float*>(rtAlloc(static_cast<uint64_t>(count) * sizeof(float)));
        // The factor is 1 / 32768, so -32768 becomes -1 and 32767 stays just below 1.
        for (int32_t i = 0; i < count; ++i)
            sample->samples[i] = static_cast<float>(static_cast<double>(pcm[i]) * 3.0517578125e-5);
        sample->sampleCount = count;
    }
    rtFree(pcm);
    return sample;
}

void GsmSample::destroy() {
    rtFree(waveFormat);
    rtFree(gsmData);
    rtFree(samples);
    // The object was built in place on the process heap by allocate, so its destructor is called
    // by hand and its memory returned through rtFree, not delete. The pointer is dead afterwards.
    this->~GsmSample();
    rtFree(this);
}
