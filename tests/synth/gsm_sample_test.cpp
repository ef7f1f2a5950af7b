// GSM sample expansion: how many frames a record and its lengths give, and that the floats
// are the platform decoder's 16-bit values scaled by 2^-15.
#include "synth/gsm_sample.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gsm_decoder.h"
#include "sampler_fixture.h"

namespace {

// The record as it lies in a block, from offset 8.
std::vector<uint8_t> recordOf(const BlockRecord& r) {
    const std::vector<uint8_t> block = samplerBlock({}, 0, r, {});
    // The last four bytes of the block are not part of the record. Cutting them makes the vector's
    // size the record's own length, which the waveFormatBytes check compares.
    return std::vector<uint8_t>(block.begin() + 8, block.end() - 4);
}

TEST(GsmSample, FramesFromWholeBlocksThatFitTwiceQ) {
    BlockRecord stereo, pcm, align64, noExtra, perBlock160;
    stereo.channels = 2;
    pcm.tag = 1;
    align64.align = 64;
    noExtra.extra = {};
    perBlock160.extra = {160};
    struct Case {
        const char* what;
        uint32_t g, q;
        BlockRecord record;
        int32_t frames;
    };
    // The frame count is 320 times the smaller of g / 65 and 2q / 640, both rounded down. With g =
    // 1690 there are 26 blocks; q = 3000 gives 6000 / 640, so 9 blocks and 2880 frames. For q =
    // 0xffffffff the doubled value no longer fits 32 bits. The rows with a changed record expect 0
    // whatever the lengths.
    const Case cases[] = {
        {"26 blocks, Q/2 below 8320", 1690, 16116, {}, 8320},
        {"2Q caps at 9 blocks", 1690, 3000, {}, 2880},
        {"2Q of exactly one block", 1690, 320, {}, 320},
        {"2Q short of one block", 1690, 319, {}, 0},
        {"a trailing partial block is ignored", 1690 + 64, 1u << 20, {}, 8320},
        {"less than one block", 64, 16116, {}, 0},
        {"no data", 0, 16116, {}, 0},
        {"Q beyond 2^31 does not overflow", 130, 0xffffffffu, {}, 640},
        {"two channels", 1690, 16116, stereo, 0},
        {"another format", 1690, 16116, pcm, 0},
        {"block align 64", 1690, 16116, align64, 0},
        {"no samples-per-block word", 1690, 16116, noExtra, 0},
        {"160 samples per block", 1690, 16116, perBlock160, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = gsmBytes(c.g);
        const std::vector<uint8_t> record = recordOf(c.record);
        // An object comes back even when no frame can be decoded, so the rejected rows can still
        // check that the lengths and the record were kept, and must destroy it too.
        GsmSample* sample = GsmSample::expand(data.data(), c.g, c.q, record.data());
        EXPECT_EQ(sample->sampleCount, c.frames) << c.what;
        EXPECT_EQ(sample->gsmBytes, c.g) << c.what;
        EXPECT_EQ(sample->pcmBytes, c.q) << c.what;
        EXPECT_EQ(sample->waveFormatBytes(), record.size()) << c.what;
        sample->destroy();
    }
}

TEST(GsmSample, ValuesAreTheDecodersScaledAndTheInputsAreCopied) {
    std::vector<uint8_t> data = gsmBytes(26 * 65, 11);
    std::vector<uint8_t> record = recordOf({});
    GsmSample* sample = GsmSample::expand(data.data(), 1690, 16116, record.data());
    ASSERT_EQ(sample->sampleCount, 8320);

    // The same format as the default record: 8957 is 44100 * 65 / 320 rounded down, and the final
    // 2 is the size of the extra word, which follows the 18 header bytes.
    const GsmWaveFormat format = {49, 1, 44100, 8957, 65, 0, 2};
    std::vector<int16_t> pcm(8320);
    // Sizes are in bytes here: 8320 values of two bytes make 16640.
    ASSERT_EQ(gsmDecode(format, record.data() + 18, data.data(), 1690, pcm.data(), 16640), 16640u);
    int nonZero = 0;
    for (int i = 0; i < 8320; ++i) {
        // Exact equality is right, since a 16-bit integer over 2^15 fits a float without rounding;
        // 16384 gives 0.5.
        ASSERT_EQ(sample->samples[i], static_cast<float>(pcm[i] / 32768.0)) << i;
        nonZero += pcm[i] != 0;
    }
    // Keeps the loop above from passing on a decoder that returns silence.
    EXPECT_GT(nonZero, 4000);

    // The sample keeps its own copies of what it was given.
    const std::vector<uint8_t> original = data;
    // Assigning the same size overwrites the buffers in place, so a sample that only pointed into
    // them would now read zeros.
    data.assign(data.size(), 0);
    record.assign(record.size(), 0);
    EXPECT_EQ(std::vector<uint8_t>(sample->gsmData, sample->gsmData + 1690), original);
    EXPECT_EQ(sample->waveFormat[0], 49);
    // The low byte of 320, which is 0x0140 stored low byte first.
    EXPECT_EQ(sample->waveFormat[18], 0x40);
    sample->destroy();
}

// The seam's contract, which every backend keeps: whole blocks, as many as the data and the
// destination both hold; nothing for another format.
TEST(GsmDecoder, WholeBlocksAsTheDataAndTheDestinationBothHold) {
    struct Case {
        uint32_t gsmBytes, capacity;
        uint16_t tag, channels, align;
        uint32_t produced;
    };
    // Whole blocks of 65 bytes in and 640 bytes out: 700 bytes of room hold one block, 639 hold
    // none, and 129 bytes of data contain only one.
    const Case cases[] = {
        {130, 1280, 49, 1, 65, 1280}, {130, 700, 49, 1, 65, 640}, {129, 1280, 49, 1, 65, 640},
        {64, 1280, 49, 1, 65, 0},     {130, 639, 49, 1, 65, 0},   {130, 1280, 1, 1, 65, 0},
        {130, 1280, 49, 2, 65, 0},    {130, 1280, 49, 1, 64, 0},
    };
    const std::vector<uint8_t> data = gsmBytes(130);
    const uint8_t extra[2] = {0x40, 0x01};
    for (const Case& c : cases) {
        // One value more than the capacity holds, filled with a marker that must survive the call.
        std::vector<int16_t> pcm(c.capacity / 2 + 1, 0x5555);
        const GsmWaveFormat format = {c.tag, c.channels, 44100, 8957, c.align, 0, 2};
        EXPECT_EQ(gsmDecode(format, extra, data.data(), c.gsmBytes, pcm.data(), c.capacity), c.produced)
            << c.gsmBytes << " " << c.capacity << " " << c.tag << " " << c.channels << " " << c.align;
        EXPECT_EQ(pcm[c.capacity / 2], 0x5555) << "wrote past the capacity";
    }
}

}  // namespace
