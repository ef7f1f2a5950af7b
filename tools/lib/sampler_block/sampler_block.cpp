// The sampler block as a file: the product's view and rules (synth/sampler_block_layout.h),
// with the figures that break a rule in the reason.
#include "sampler_block/sampler_block.h"

#include "runtime/little_endian.h"
#include "synth/sampler_block_layout.h"

namespace {

using namespace sampler_block;

// Reads and writes the sampler block: the GSM and PCM byte counts, a format record with its extra
// bytes, the GSM data, f32 parameter values and a closing word with the total size.
// parseSamplerBlock has check judge the bytes and fill a View of offsets, then either words the
// fault or copies the fields out. buildSamplerBlock appends the same parts in order without
// running check. The small helpers test no bounds themselves.
uint32_t wordAt(std::string_view bytes, uint64_t at) {
    return loadU32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}
uint16_t halfAt(std::string_view bytes, uint64_t at) {
    return loadU16(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

void put32(std::string& out, uint32_t v) {
    uint8_t word[4];
    storeU32(word, v);
    out.append(reinterpret_cast<const char*>(word), 4);
}
void put16(std::string& out, uint16_t v) {
    uint8_t half[2];
    storeU16(half, v);
    out.append(reinterpret_cast<const char*>(half), 2);
}

}  // namespace

bool parseSamplerBlock(std::string_view bytes, SamplerBlock& out, std::string& reason) {
    const uint64_t size = bytes.size();
    const auto* block = reinterpret_cast<const uint8_t*>(bytes.data());
    View view;
    const Fault fault = check(block, size, &view);
    // The rules are the song check's; the figures that break them are worth stating too.
    switch (fault) {
        case Fault::None: break;
        // Quotes the size alone, as so short a block may not hold the fields the other reasons
        // cite.
        case Fault::TooShort: reason = "too short for a sampler block (" + std::to_string(size) + " bytes)"; break;
        case Fault::DoesNotFit:
            reason = "its record (" + std::to_string(kRecordFixedBytes + halfAt(bytes, kRecordAt + kExtraSizeAt)) +
                     " bytes) and G=" + std::to_string(wordAt(bytes, kGsmBytesAt)) + " do not fit in its " +
                     std::to_string(size) + " bytes";
            break;
        case Fault::LengthWord:
            reason = "its length word says " + std::to_string(wordAt(bytes, size - kLengthWordBytes)) +
                     " bytes, but it has " + std::to_string(size);
            break;
        case Fault::PartialValue:
            reason = "its parameter values (" + std::to_string(size - view.valuesAt - kLengthWordBytes) +
                     " bytes) are not whole f32 values";
            break;
        case Fault::BadRate:
            reason = "its record states " + std::to_string(wordAt(bytes, kRecordAt + kRateAt)) +
                     " samples per second; a sample's rate lies in 8000 to 192000 Hz";
            break;
        default: reason = faultText(fault); break;
    }
    // On a fault out is left untouched and only reason is set; on success reason keeps whatever it
    // held.
    if (fault != Fault::None) return false;
    out.gsmBytes = view.gsmBytes;
    out.pcmBytes = view.pcmBytes;
    out.formatTag = halfAt(bytes, kRecordAt + kFormatTagAt);
    out.channels = halfAt(bytes, kRecordAt + kChannelsAt);
    out.samplesPerSecond = wordAt(bytes, kRecordAt + kRateAt);
    out.averageBytesPerSecond = wordAt(bytes, kRecordAt + kAverageBytesAt);
    out.blockAlign = halfAt(bytes, kRecordAt + kBlockAlignAt);
    out.bitsPerSample = halfAt(bytes, kRecordAt + kBitsPerSampleAt);
    out.record = bytes.substr(kRecordAt, view.recordBytes);
    out.extra = std::string(out.record.substr(kRecordFixedBytes));
    out.gsm = bytes.substr(kRecordAt + view.recordBytes, out.gsmBytes);
    out.parameters.resize(view.valueCount);
    // Loaded byte-wise because the values need not be aligned: 8 bytes of counts, a 20-byte record
    // and one 65-byte GSM block put them at offset 93.
    for (size_t i = 0; i < out.parameters.size(); ++i) out.parameters[i] = loadF32(block + view.valuesAt + 4 * i);
    return true;
}

std::string buildSamplerBlock(const std::vector<uint8_t>& gsm, uint32_t pcmBytes, uint32_t rate,
                              const std::vector<float>& parameters) {
    std::string out;
    put32(out, static_cast<uint32_t>(gsm.size()));
    put32(out, pcmBytes);
    put16(out, kGsm610Tag);
    put16(out, 1);  // mono
    put32(out, rate);
    // Multiplies before dividing, as 65 / 320 alone would be 0 in integers. A rate of 8000 gives
    // 1625 bytes per second, and 44100 gives 8957, rounded down.
    put32(out, static_cast<uint32_t>(static_cast<uint64_t>(rate) * kGsmBlockBytes / kGsmBlockSamples));
    put16(out, kGsmBlockBytes);
    put16(out, 0);  // bits per sample: not one figure for GSM
    // This count lets a reader find the GSM data: 18 fixed bytes plus these 2 make a 20-byte
    // record.
    put16(out, 2);  // the extra bytes: the samples per block
    put16(out, kGsmBlockSamples);
    out.append(reinterpret_cast<const char*>(gsm.data()), gsm.size());
    for (float value : parameters) {
        uint8_t word[4];
        storeF32(word, value);
        out.append(reinterpret_cast<const char*>(word), 4);
    }
    // The closing word counts itself, so it must be written last. One GSM block without parameters
    // is 93 bytes before it, and the word says 97.
    put32(out, static_cast<uint32_t>(out.size() + kLengthWordBytes));
    return out;
}
