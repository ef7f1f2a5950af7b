// Expansion of GSM 6.10 sample data through the platform's decoder.
#include "synth/gsm_sample.h"

#include "platform/gsm_decoder.h"
#include "runtime/heap.h"
#include "runtime/memory.h"
#include "synth/allocate.h"

namespace {

// Assembles the value byte by byte, so p needs no alignment: 0x40, 0x01 gives 320.
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(read16(p)) | static_cast<uint32_t>(read16(p + 2)) << 16;
}

uint8_t* copyOf(const uint8_t* bytes, uint32_t count) {
    if (count == 0) return nullptr;
    auto* copy = static_cast<uint8_t*>(rtAlloc(count));
    rtCopy(copy, bytes, count);
    return copy;
}

// Keeps the sample count and the float products of loop fractions within int32.
constexpr uint64_t kMaxBlocks = 0x7fffffff / 320;

}  // namespace

uint32_t GsmSample::waveFormatBytes() const { return 18u + read16(waveFormat + 16); }

bool GsmSample::decodable(const uint8_t* record) {
    // The order of the tests matters: offset 18 is read only once extraSize >= 2 shows that those
    // two bytes belong to the record.
    const uint16_t extraSize = read16(record + 16);
    return read16(record) == 49 && read16(record + 2) == 1 && read16(record + 12) == 65 && extraSize >= 2 &&
           read16(record + 18) == 320;
}

GsmSample* GsmSample::expand(const uint8_t* gsm, uint32_t gsmBytes, uint32_t pcmBytes, const uint8_t* waveFormat) {
    GsmSample* sample = allocate<GsmSample>();
    sample->gsmBytes = gsmBytes;
    sample->pcmBytes = pcmBytes;
    sample->waveFormat = copyOf(waveFormat, 18u + read16(waveFormat + 16));
    sample->gsmData = copyOf(gsm, gsmBytes);

    const uint8_t* record = sample->waveFormat;
    uint64_t blocks = gsmBytes / 65u;
    // The 64-bit factor keeps 2Q from wrapping. With G = 650 and Q = 1600, 10 whole blocks are
    // stored but 3200 / 640 = 5 fit, so 5 are decoded.
    const uint64_t fitting = 2ull * pcmBytes / 640u;
    if (fitting < blocks) blocks = fitting;
    if (kMaxBlocks < blocks) blocks = kMaxBlocks;
    // The copies are already in place, so a sample that cannot be decoded still keeps its original
    // bytes; it just has null samples and a count of 0.
    if (!decodable(record) || blocks == 0) return sample;

    const GsmWaveFormat format = {read16(record),      read16(record + 2),  read32(record + 4), read32(record + 8),
                                  read16(record + 12), read16(record + 14), read16(record + 16)};
    // Each block yields 320 samples of 2 bytes. At the block cap this is 6710886 x 640 =
    // 4294967040, which still fits 32 bits.
    const uint32_t capacity = static_cast<uint32_t>(blocks * 640);
    auto* pcm = static_cast<int16_t*>(rtAlloc(capacity));
    uint32_t produced =
        gsmDecode(format, record + 18, sample->gsmData, static_cast<uint32_t>(blocks * 65), pcm, capacity);
    // Limits the reported size to the buffer, so the loop below cannot read past pcm.
    if (produced > capacity) produced = capacity;
    const int32_t count = static_cast<int32_t>(produced / 2);
    if (count > 0) {
        sample->samples = static_cast<float*>(rtAlloc(static_cast<uint64_t>(count) * sizeof(float)));
        // Scales by 1 / 32768: -32768 becomes -1, and 32767 stays just below 1.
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
    this->~GsmSample();
    rtFree(this);
}
