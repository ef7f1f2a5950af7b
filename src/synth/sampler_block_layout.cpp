// Where the parts of a sampler block lie, from its stated sizes.
#include "synth/sampler_block_layout.h"

#include "runtime/little_endian.h"
#include "synth/rate_and_tempo.h"

namespace sampler_block {

bool view(const uint8_t* block, uint64_t size, View* out) {
    // These 26 bytes cover both size words and the record up to its extra-size field, so the loads
    // below stay inside the block.
    if (size < kSmallestView) return false;
    out->gsmBytes = loadU32(block + kGsmBytesAt);
    out->pcmBytes = loadU32(block + kPcmBytesAt);
    out->record = block + kRecordAt;
    out->recordBytes = kRecordFixedBytes + loadU16(out->record + kExtraSizeAt);
    out->gsm = block + kRecordAt + out->recordBytes;
    // Summed in 64 bits: a G near 2^32 would wrap in 32 and pass the test below.
    out->valuesAt = uint64_t{kRecordAt} + out->recordBytes + out->gsmBytes;
    if (out->valuesAt > size) return false;
    const uint64_t rest = size - out->valuesAt;
    // A rest of 10 gives (10 - 4) / 4 = 1 value; a rest of 3 gives 0 instead of wrapping below
    // zero.
    out->valueCount = rest >= kLengthWordBytes ? (rest - kLengthWordBytes) / 4 : 0;
    return true;
}

// The first broken rule is the one reported, and out is filled only from the third test on.
Fault check(const uint8_t* block, uint64_t size, View* out) {
    if (size < kSmallest) return Fault::TooShort;
    if (size >= 0x80000000u) return Fault::TooLarge;
    // view accepts a block that has no room for the length word; ruling that out here keeps the
    // subtraction in the PartialValue test from wrapping.
    if (!view(block, size, out) || out->valuesAt + kLengthWordBytes > size) return Fault::DoesNotFit;
    if (loadU32(block + size - kLengthWordBytes) != size) return Fault::LengthWord;
    if ((size - out->valuesAt - kLengthWordBytes) % 4 != 0) return Fault::PartialValue;
    const uint32_t rate = loadU32(out->record + kRateAt);
    if (rate < kMinSampleRate || rate > kMaxSampleRate) return Fault::BadRate;
    return Fault::None;
}

const char* faultText(Fault fault) {
    switch (fault) {
#define SAMPLER_BLOCK_FAULT_TEXT(name, text) \
    case Fault::name: return text;
        SAMPLER_BLOCK_FAULTS(SAMPLER_BLOCK_FAULT_TEXT)
#undef SAMPLER_BLOCK_FAULT_TEXT
        case Fault::None: break;
    }
    // Reached for None and for a number outside the enum.
    return "";
}

}  // namespace sampler_block
