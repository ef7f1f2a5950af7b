// GSM 6.10 decoding through the Audio Compression Manager with the system's codec present:
// a tone is encoded by the same codec, then decoded through the backend in whole blocks.
#include <windows.h>
// windows.h first: the multimedia headers need its types.
#include <gtest/gtest.h>
#include <mmreg.h>
#include <msacm.h>

#include <cmath>
#include <vector>

#include "platform/gsm_decoder.h"

namespace {

// Builds a sine tone, has the system's codec compress it, and passes the blocks to gsmDecode. The
// fixture repeats tone and encode before each test, and a system without the encoder fails there,
// before the test body runs. The tests then check the returned byte count, the likeness to the
// tone, the limits on input and output size, and the refusal of other formats.
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBlockBytes = 65;
constexpr uint32_t kBlockSamples = 320;

// The same values as the encoder's target format below. The average rate follows from the others:
// 44100 * 65 / 320 = 8957 bytes a second, rounded down.
GsmWaveFormat storedFormat() { return {49, 1, kRate, 8957, 65, 0, 2}; }
// The 2 extra bytes that follow the format header, low byte first: 320 is 0x40, 0x01.
constexpr uint8_t kSamplesPerBlock[2] = {kBlockSamples & 0xff, kBlockSamples >> 8};

std::vector<int16_t> tone(uint32_t samples) {
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / kRate));
    return pcm;
}

// Encodes with the codec the system offers, the inverse of what is under test.
std::vector<uint8_t> encode(const std::vector<int16_t>& pcm) {
    WAVEFORMATEX source = {WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
    GSM610WAVEFORMAT target = {};
    target.wfx = {49, 1, kRate, 8957, 65, 0, 2};
    target.wSamplesPerBlock = kBlockSamples;
    HACMSTREAM stream = nullptr;
    // The null driver lets the system pick any codec that handles this pair of formats. When none
    // does, the empty result makes SetUp fail.
    if (acmStreamOpen(&stream, nullptr, &source, &target.wfx, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0)
        return {};
    // The stream header takes a pointer to non-const data, so the constant input is copied.
    std::vector<int16_t> input = pcm;
    // One block more than the whole blocks need: 8320 samples give 26 * 65 + 65 = 1755 bytes of
    // room.
    std::vector<uint8_t> gsm(pcm.size() / kBlockSamples * kBlockBytes + kBlockBytes);
    ACMSTREAMHEADER header = {};
    header.cbStruct = sizeof header;
    header.pbSrc = reinterpret_cast<LPBYTE>(input.data());
    header.cbSrcLength = static_cast<DWORD>(input.size() * 2);
    header.pbDst = gsm.data();
    header.cbDstLength = static_cast<DWORD>(gsm.size());
    // The header has to be prepared before the conversion and unprepared before the stream is
    // closed, while both buffers are still alive.
    acmStreamPrepareHeader(stream, &header, 0);
    acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN);
    acmStreamUnprepareHeader(stream, &header, 0);
    acmStreamClose(stream, 0);
    // Cuts the spare room off, leaving only the bytes the codec wrote.
    gsm.resize(header.cbDstLengthUsed);
    return gsm;
}

// Normalised correlation of the decoded samples with the original, over the common length.
double correlation(const std::vector<int16_t>& a, const int16_t* b, size_t count) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < count; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // Dividing by both energies makes the result independent of volume: 1 means the same shape.
    // Silence on either side gives 0 and avoids a division by zero.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

class Win32GsmDecoder : public ::testing::Test {
  protected:
    void SetUp() override {
        original = tone(26 * kBlockSamples);
        gsm = encode(original);
        ASSERT_EQ(gsm.size(), 26u * kBlockBytes) << "the system offers no GSM 6.10 encoder";
    }
    std::vector<int16_t> original;
    std::vector<uint8_t> gsm;
};

TEST_F(Win32GsmDecoder, DecodesWholeBlocksBackToTheTone) {
    // The built-in song's first sample: 26 blocks stated as 16116 PCM bytes decode to 8320 frames.
    std::vector<int16_t> pcm(16116);
    const uint32_t bytes = gsmDecode(storedFormat(), kSamplesPerBlock, gsm.data(), 1690, pcm.data(), 2 * 16116);
    ASSERT_EQ(bytes, 8320u * 2);
    // The codec is lossy, so the samples can only be close to the tone and never compared for
    // equality.
    EXPECT_GT(correlation(original, pcm.data(), 8320), 0.9);
}

TEST_F(Win32GsmDecoder, DecodesOnlyWhatFitsWhole) {
    // A decoded block is 320 * 2 = 640 bytes. 1689 input bytes hold 25 whole blocks and 64 bytes
    // over, and 5 * 640 + 639 bytes of room is one byte short of a sixth block.
    const struct {
        const char* what;
        uint32_t gsmBytes, capacityBytes, frames;
    } cases[] = {
        {"a trailing partial block is left", 1690 - 1, 2 * 16116, 25 * kBlockSamples},
        {"the destination holds five whole blocks", 1690, 5 * 640 + 639, 5 * kBlockSamples},
        {"less than one block", 64, 2 * 16116, 0},
        {"no room for one block", 1690, 639, 0},
    };
    for (const auto& c : cases) {
        // The last sample is a guard. With 3839 bytes of room the vector has 1920 samples, exactly
        // six blocks, so a sixth block written by mistake would overwrite it.
        std::vector<int16_t> pcm(c.capacityBytes / 2 + 1, 0x5a5a);
        const uint32_t bytes =
            gsmDecode(storedFormat(), kSamplesPerBlock, gsm.data(), c.gsmBytes, pcm.data(), c.capacityBytes);
        EXPECT_EQ(bytes, c.frames * 2) << c.what;
        EXPECT_EQ(pcm.back(), 0x5a5a) << c.what << ": written past the capacity";
    }
}

TEST_F(Win32GsmDecoder, RefusesOtherFormats) {
    // Each format differs from the stored one in a single field, so every refusal can be traced to
    // that field.
    GsmWaveFormat stereo = storedFormat();
    stereo.channels = 2;
    GsmWaveFormat pcmTag = storedFormat();
    pcmTag.formatTag = 1;
    GsmWaveFormat otherBlock = storedFormat();
    otherBlock.blockAlign = 64;
    for (const GsmWaveFormat& format : {stereo, pcmTag, otherBlock}) {
        std::vector<int16_t> pcm(16116);
        EXPECT_EQ(gsmDecode(format, kSamplesPerBlock, gsm.data(), 1690, pcm.data(), 2 * 16116), 0u);
    }
}

TEST_F(Win32GsmDecoder, DecodesAgainOnceTheDriverIsKnown) {
    std::vector<int16_t> first(8320), second(8320);
    // The room equals the output exactly, 26 * 640 = 16640 bytes, so a full last block must be
    // accepted. The second call has to give the same samples, which shows that nothing carried
    // over from the first one alters the result.
    ASSERT_EQ(gsmDecode(storedFormat(), kSamplesPerBlock, gsm.data(), 1690, first.data(), 2 * 8320), 2u * 8320);
    ASSERT_EQ(gsmDecode(storedFormat(), kSamplesPerBlock, gsm.data(), 1690, second.data(), 2 * 8320), 2u * 8320);
    EXPECT_EQ(first, second);
}

}  // namespace
