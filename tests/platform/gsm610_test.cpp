// The browser build's own GSM 06.10 decoder against the codec library the Linux build uses:
// the same samples to the bit, over encoded sound and over arbitrary bits, which reach the
// saturating corners real sound seldom does.
#include "platform/web/gsm610.h"

#include <gsm.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Two GSM frames of 260 bits make 520 bits, or 65 bytes, and each frame decodes to 160 samples.
constexpr size_t kBlockBytes = 65;
constexpr size_t kBlockSamples = 320;

// Decodes blocks with the library in the WAV-style packing, one decoder for the whole run.
std::vector<int16_t> libraryDecode(const std::vector<uint8_t>& blocks) {
    gsm decoder = gsm_create();
    int wav49 = 1;
    gsm_option(decoder, GSM_OPT_WAV49, &wav49);
    // The integer division comes first, so a trailing partial block is dropped: 140 bytes give 640
    // samples, as 130 do.
    std::vector<int16_t> pcm(blocks.size() / kBlockBytes * kBlockSamples);
    for (size_t b = 0; b < blocks.size() / kBlockBytes; ++b) {
        // A gsm_frame has 33 bytes but the second half of a block only 32, so zeroing leaves no
        // byte undefined. The halves must be decoded in this order: the first ends in the middle
        // of its last byte, and the decoder keeps the other four bits for the second.
        gsm_frame first = {};
        gsm_frame second = {};
        std::memcpy(first, &blocks[b * kBlockBytes], 33);
        std::memcpy(second, &blocks[b * kBlockBytes + 33], 32);
        // This packing has no magic number for the decoder to check, so random bytes are accepted
        // as well.
        EXPECT_EQ(gsm_decode(decoder, first, &pcm[b * kBlockSamples]), 0);
        EXPECT_EQ(gsm_decode(decoder, second, &pcm[b * kBlockSamples + 160]), 0);
    }
    gsm_destroy(decoder);
    return pcm;
}

std::vector<int16_t> ownDecode(const std::vector<uint8_t>& blocks) {
    // One state for the whole run, like the library's single decoder. GSM decoding carries filter
    // memory from frame to frame, so a reset at each block would make the outputs diverge.
    Gsm610State state;
    gsm610Reset(&state);
    std::vector<int16_t> pcm(blocks.size() / kBlockBytes * kBlockSamples);
    for (size_t b = 0; b < blocks.size() / kBlockBytes; ++b)
        gsm610DecodeBlock(&state, &blocks[b * kBlockBytes], &pcm[b * kBlockSamples]);
    return pcm;
}

// A loud sweep with clipped noise bursts, encoded by the library.
std::vector<uint8_t> encodedSound(size_t blockCount) {
    std::vector<int16_t> pcm(blockCount * kBlockSamples);
    // The fixed seed repeats the same noise on each run with a given standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-32768, 32767);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        // The phase grows with t squared, so the pitch is 50 + 8000 t Hz: 50 Hz at the start, 8050
        // Hz after one second. The amplitude of 30000 stays within 16 bits.
        const double sweep = 30000.0 * std::sin(2.0 * M_PI * (50.0 + 4000.0 * t) * t);
        // Every third stretch of 4000 samples is noise, the first being samples 8000 to 11999.
        pcm[i] = (i / 4000) % 3 == 2 ? static_cast<int16_t>(noise(random)) : static_cast<int16_t>(sweep);
    }
    gsm encoder = gsm_create();
    int wav49 = 1;
    gsm_option(encoder, GSM_OPT_WAV49, &wav49);
    std::vector<uint8_t> blocks(blockCount * kBlockBytes);
    for (size_t b = 0; b < blockCount; ++b) {
        gsm_frame first;
        gsm_frame second;
        gsm_encode(encoder, &pcm[b * kBlockSamples], first);
        gsm_encode(encoder, &pcm[b * kBlockSamples + 160], second);
        std::memcpy(&blocks[b * kBlockBytes], first, 33);
        std::memcpy(&blocks[b * kBlockBytes + 33], second, 32);
    }
    gsm_destroy(encoder);
    return blocks;
}

TEST(Gsm610, EncodedSoundDecodesAsTheLibraryDoes) {
    const std::vector<uint8_t> blocks = encodedSound(400);
    const std::vector<int16_t> expected = libraryDecode(blocks);
    const std::vector<int16_t> decoded = ownDecode(blocks);
    // Fatal on a mismatch, since the loop indexes both vectors by the expected size.
    ASSERT_EQ(decoded.size(), expected.size());
    size_t nonZero = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(decoded[i], expected[i]) << "sample " << i;
        nonZero += expected[i] != 0;
    }
    // Two decoders that both gave silence would agree too; this makes sure there was sound to
    // compare.
    EXPECT_GT(nonZero, expected.size() / 2);
}

TEST(Gsm610, ArbitraryBitsDecodeAsTheLibraryDoes) {
    std::mt19937 random(25);
    std::vector<uint8_t> blocks(2000 * kBlockBytes);
    // Keeps the low 8 bits of each draw; 2000 blocks make 640000 samples to compare.
    for (uint8_t& byte : blocks) byte = static_cast<uint8_t>(random());
    const std::vector<int16_t> expected = libraryDecode(blocks);
    const std::vector<int16_t> decoded = ownDecode(blocks);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(decoded[i], expected[i]) << "sample " << i;
}

}  // namespace
