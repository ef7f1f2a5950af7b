// The sampler's device block: G (u32), Q (u32), the sample's wave-format record (18 bytes,
// then the extra bytes it counts), the G bytes of GSM 6.10 data, K parameter values (f32)
// and the block's total length (u32), little-endian.
#pragma once

#include <cstdint>

namespace sampler_block {

// The wave-format record, by offset inside it.
constexpr uint32_t kFormatTagAt = 0;         // u16
constexpr uint32_t kChannelsAt = 2;          // u16
constexpr uint32_t kRateAt = 4;              // u32 samples per second
constexpr uint32_t kAverageBytesAt = 8;      // u32 bytes per second
constexpr uint32_t kBlockAlignAt = 12;       // u16
constexpr uint32_t kBitsPerSampleAt = 14;    // u16
constexpr uint32_t kExtraSizeAt = 16;        // u16 E
constexpr uint32_t kRecordFixedBytes = 18;   // then the E extra bytes
constexpr uint32_t kSamplesPerBlockAt = 18;  // u16, the first extra word of a GSM 6.10 record

// The one kind of record the sampler decodes: GSM 6.10 mono, 65-byte blocks of 320 samples.
constexpr uint16_t kGsm610Tag = 49;
constexpr uint16_t kGsmBlockBytes = 65;
constexpr uint16_t kGsmBlockSamples = 320;

// The block, by offset inside it.
constexpr uint32_t kGsmBytesAt = 0;  // u32 G
constexpr uint32_t kPcmBytesAt = 4;  // u32 Q: the stated length as 16-bit PCM
constexpr uint32_t kRecordAt = 8;    // the record, then the G bytes of data
constexpr uint32_t kLengthWordBytes = 4;
constexpr uint32_t kSmallestView = kRecordAt + kRecordFixedBytes;  // a record with no extra bytes
constexpr uint32_t kSmallest = kSmallestView + kLengthWordBytes;   // and no data, no values

// What a block's stated sizes lay out inside its `size` bytes.
struct View {
    uint32_t gsmBytes = 0;
    uint32_t pcmBytes = 0;
    const uint8_t* record = nullptr;  // 18 + E bytes
    uint32_t recordBytes = 0;
    const uint8_t* gsm = nullptr;  // G bytes
    uint64_t valuesAt = 0;         // offset of the first parameter value
    uint64_t valueCount = 0;       // whole values before the length word (0 when it has no room)
};

// False when the record's fixed part, its extra bytes or the G data do not fit in `size`;
// no byte past the block is read. This is all the sampler needs to load a block.
bool view(const uint8_t* block, uint64_t size, View* out);

// What a block from outside the build may break, each with the text a tool prints.
#define SAMPLER_BLOCK_FAULTS(X)                                                                  \
    X(TooShort, "too short for a sampler block (30 bytes at the least)")                         \
    X(TooLarge, "too large for a sampler block (2^31 bytes or more)")                            \
    X(DoesNotFit, "its record, its G bytes of data and its length word do not fit in the block") \
    X(LengthWord, "its length word does not state the block's size")                             \
    X(PartialValue, "its parameter values do not fill whole f32 values")                         \
    X(BadRate, "its record states a sample rate outside 8000 to 192000 Hz")

enum class Fault : int32_t {
    None,
#define SAMPLER_BLOCK_FAULT_ENUM(name, text) name,
    SAMPLER_BLOCK_FAULTS(SAMPLER_BLOCK_FAULT_ENUM)
#undef SAMPLER_BLOCK_FAULT_ENUM
};

// The rules every reader of a block from a file applies (the song check, the song builder,
// the sample tool): the view, then the length word, whole values and the record's rate.
Fault check(const uint8_t* block, uint64_t size, View* out);

// The text of a fault ("" for None).
const char* faultText(Fault fault);

}  // namespace sampler_block
