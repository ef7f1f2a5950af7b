// The device base: factory codes, shared rate and tempo, parameter block load and save.
#include "synth/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "synth/device_factory.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"
#include "synth/stereo_delay.h"
#include "synth/synth_instrument.h"

namespace {

// Creates devices by type code and checks what they share: parameter counts and indices, the
// global rate and tempo, and the load and save of parameter blocks. This helper builds such a
// block as floats followed by a 32-bit length that counts itself, so 42 values give 172 bytes.
// Values pass from a block into a device, are read back with getParameter, and go out again
// through saveParameters into a second device for comparison. Each device a test creates is ended
// with destroy.
std::vector<uint8_t> block(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4 + 4);
    std::memcpy(bytes.data(), values.data(), values.size() * 4);
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data() + values.size() * 4, &length, 4);
    return bytes;
}

// An expected count of 0 means the factory must return null, which covers unknown, negative and
// out-of-range codes as well as unused ones between the valid types.
TEST(DeviceFactory, TypeCodes) {
    fillSineTableAndResetNoise();
    struct Case {
        int type;
        int parameters;  // 0: no device
    };
    const Case cases[] = {{0, 0}, {1, 42}, {2, 0}, {6, 9}, {12, 26}, {255, 0}, {-1, 0}};
    for (const Case& c : cases) {
        Device* device = DeviceFactory(c.type);
        if (c.parameters == 0) {
            EXPECT_EQ(device, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(device, nullptr) << c.type;
        EXPECT_EQ(device->parameterCount(), c.parameters);
        EXPECT_EQ(device->destroy(1), nullptr);
    }
}

// The lists give each parameter its index in the song's blocks: a row out of place would
// shift every later one.
TEST(DeviceParameters, NamesSitAtTheirBlockIndices) {
    // Pairs each enum constant with the name listed at the same index, so moving either the
    // constant or the row breaks the match. The samples cover the first and last parameter of the
    // synth and the last of the delay.
    struct Case {
        int index, expected;
        const char* name;
        const char* listed;
    };
    const Case cases[] = {
        {SynthInstrument::kOsc1Shape, 0, "osc1_shape", SynthInstrument::kParameterNames[0]},
        {SynthInstrument::kNoiseLevel, 15, "noise_level", SynthInstrument::kParameterNames[15]},
        {SynthInstrument::kAmpAttack, 20, "amp_attack", SynthInstrument::kParameterNames[20]},
        {SynthInstrument::kVolume, 28, "volume", SynthInstrument::kParameterNames[28]},
        {SynthInstrument::kPitchEnvAmount, 39, "pitch_env_amount", SynthInstrument::kParameterNames[39]},
        {SynthInstrument::kGlideTime, 41, "glide_time", SynthInstrument::kParameterNames[41]},
        {StereoDelay::kRightFine, 3, "right_fine", StereoDelay::kParameterNames[3]},
        {StereoDelay::kMix, 8, "mix", StereoDelay::kParameterNames[8]},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.index, c.expected) << c.name;
        EXPECT_STREQ(c.listed, c.name);
    }
    EXPECT_EQ(SynthInstrument::kParameterCount, 42);
    EXPECT_EQ(StereoDelay::kParameterCount, 9);
}

TEST(Device, RateAndTempoAreProcessWide) {
    Device* synth = DeviceFactory(1);
    Device* delay = DeviceFactory(6);
    // Each setting is made through one device and read from the globals, so it holds for both
    // devices.
    delay->setSampleRate(48000.0f);
    synth->setTempo(90);
    EXPECT_EQ(SampleRate, 48000.0);
    EXPECT_EQ(Tempo, 90);
    // Leaves 44100 and 120 behind, since the globals outlive this test and later ones in the
    // process would see 48000 and 90.
    synth->setSampleRate(44100.0f);
    delay->setTempo(120);
    EXPECT_EQ(SampleRate, 44100.0);
    synth->destroy(1);
    delay->destroy(1);
}

TEST(Device, LoadSetsKnownParametersAndIgnoresTheRest) {
    Device* synth = DeviceFactory(1);
    std::vector<float> values(42);
    // A different value at each index, so that a parameter loaded into the wrong place shows up.
    for (int i = 0; i < 42; ++i) values[i] = 0.01f * static_cast<float>(i);
    const std::vector<uint8_t> bytes = block(values);
    ASSERT_EQ(bytes.size(), 172u);
    synth->loadParameters(bytes.data(), static_cast<int>(bytes.size()));
    // Linear parameters read back as loaded (the mode parameter 40 would silence: 0.40 -> 0).
    for (int i : {0, 2, 5, 15, 19, 22, 28, 30, 31, 33, 34, 41}) EXPECT_EQ(synth->getParameter(i), values[i]) << i;
    // These parameters read back with a small rounding error, hence a tolerance where the loop
    // above asks for equality.
    for (int i : {17, 20, 21, 23, 32, 39}) EXPECT_NEAR(synth->getParameter(i), values[i], 2e-5f) << i;
    synth->destroy(1);

    Device* delay = DeviceFactory(6);
    // 50 values for a device with 9 parameters: the first nine must load and the surplus must be
    // ignored.
    std::vector<float> many(50, 0.25f);
    const std::vector<uint8_t> longer = block(many);
    delay->loadParameters(longer.data(), static_cast<int>(longer.size()));
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(delay->getParameter(i), 0.25f, 2e-3f) << i;
    // Too short for a value: nothing changes.
    const std::vector<uint8_t> one = block({0.9f});
    // A block needs 8 bytes for one value and its length word; at 7 the earlier 0.25 must survive.
    delay->loadParameters(one.data(), 7);
    EXPECT_EQ(delay->getParameter(8), 0.25f);
    // With 8 bytes only parameter 0 has data. 16 x 0.9 is 14.4, cut to 14 steps, so it reads back
    // as 0.875 and not 0.9.
    delay->loadParameters(one.data(), 8);
    EXPECT_EQ(delay->getParameter(0), 14 * 0.0625f);  // trunc(16 x 0.9) steps
    delay->destroy(1);
}

TEST(Device, SaveWritesTheLengthWordAndReusesItsBuffer) {
    Device* delay = DeviceFactory(6);
    delay->setParameter(6, 0.75f);
    delay->setParameter(1, 0.5f);
    uint8_t* saved = nullptr;
    // Nine floats and the length word: 9 x 4 + 4 = 40, with the word at offset 36.
    EXPECT_EQ(delay->saveParameters(&saved), 40);
    ASSERT_NE(saved, nullptr);
    uint32_t word = 0;
    std::memcpy(&word, saved + 36, 4);
    EXPECT_EQ(word, 40u);
    uint8_t* again = nullptr;
    EXPECT_EQ(delay->saveParameters(&again), 40);
    // The second save returns the same memory, so a caller must not free it and must expect a
    // later save to write over it. This test loads from it before destroying the device.
    EXPECT_EQ(again, saved);

    // Loading the saved block into a fresh device gives back the same internal values.
    Device* copy = DeviceFactory(6);
    copy->loadParameters(saved, 40);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(copy->getParameter(i), delay->getParameter(i)) << i;
    copy->destroy(1);
    delay->destroy(1);
}

TEST(Device, SynthParametersRoundTripThroughSave) {
    Device* synth = DeviceFactory(1);
    // The loop below expects each value back within 1e-4, so a replacement must be one its
    // parameter can represent; a stepped parameter would otherwise snap to another value.
    const float values[42] = {0.1f,  0.2f,  0.3f,  0.4f,  0.5f,  0.6f, 0.7f, 0.8f,       0.9f, 1.0f, 0.15f,
                              0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 1.0f, 0.3f, 0.4f,       0.6f, 0.2f, 0.3f,
                              0.4f,  0.5f,  0.6f,  0.7f,  0.8f,  0.9f, 0.5f, 0.4666667f, 0.3f, 0.2f, 0.1f,
                              0.2f,  0.3f,  0.4f,  0.5f,  0.6f,  0.7f, 0.8f, 1.0f,       0.25f};
    for (int i = 0; i < 42; ++i) synth->setParameter(i, values[i]);
    uint8_t* saved = nullptr;
    ASSERT_EQ(synth->saveParameters(&saved), 172);
    Device* copy = DeviceFactory(1);
    copy->loadParameters(saved, 172);
    for (int i = 0; i < 42; ++i) {
        // The copy must match the original exactly, as both hold the same stored values; the
        // comparison with the input allows for rounding on the way in.
        EXPECT_EQ(copy->getParameter(i), synth->getParameter(i)) << i;
        EXPECT_NEAR(copy->getParameter(i), values[i], 1e-4f) << i;
    }
    // Unknown indices: set is ignored, get returns parameter 0.
    copy->setParameter(42, 0.9f);
    copy->setParameter(-1, 0.9f);
    EXPECT_EQ(copy->getParameter(99), copy->getParameter(0));
    copy->destroy(1);
    synth->destroy(1);
}

TEST(Device, ClearOutputsWritesExactlyTheCount) {
    Device* delay = DeviceFactory(6);
    float left[4] = {1, 1, 1, 1};
    float right[4] = {2, 2, 2, 2};
    float* channels[2] = {left, right};
    // Zero and negative counts must write nothing. The later count of 3 leaves the fourth element
    // of each buffer as a guard against writing one too many.
    delay->clearOutputs(channels, 0);
    delay->clearOutputs(channels, -3);
    EXPECT_EQ(left[0], 1.0f);
    delay->clearOutputs(channels, 3);
    EXPECT_EQ(left[2], 0.0f);
    EXPECT_EQ(right[2], 0.0f);
    EXPECT_EQ(left[3], 1.0f);
    EXPECT_EQ(right[3], 2.0f);
    delay->destroy(1);
}

}  // namespace
