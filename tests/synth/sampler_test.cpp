// The sampler: where notes start, end, wrap and turn; the loop points and the fetch; the
// playback rate; velocity; block load and save, and what a bad block loads.
#include "synth/sampler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "render_fixture.h"
#include "sampler_fixture.h"
#include "synth/pow2.h"

namespace {

using P = Sampler::Parameter;

// A sine of peak 0.5 with a period of about 126 frames. Frame 0 is exactly zero.
std::vector<float> tone(int frames) {
    std::vector<float> data(frames);
    for (int i = 0; i < frames; ++i) data[i] = static_cast<float>(0.5 * std::sin(i * 0.05));
    return data;
}

// Sets the parameters first, then puts the frames in directly, so tests can compare against known
// data without GSM loss. The caller must destroy the device.
Device* samplerWith(const std::vector<float>& data, const std::vector<std::pair<int, float>>& set) {
    Device* sampler = makeDevice(kSamplerType, set);
    holdSample(static_cast<Sampler*>(sampler), data);
    return sampler;
}

// Renders a fixed number of frames and then looks at the playback head of voice 0. The position
// found is that of the next fetch, so 1000 frames of a 1000-frame sample leave it at 1000 with the
// voice still active. The 1001st fetch finds nothing there and ends the voice without moving on.
TEST(Sampler, NotesEndWrapAndTurnWhereThePositionLeads) {
    struct Case {
        const char* what;
        int length;
        std::vector<std::pair<int, float>> set;
        int frames;
        bool active;
        double position;
        bool backwards;
    };
    // Ping-pong repeats the frame it turns on. In a loop of 1..4 the frames played are 0, 1, 2, 3,
    // 3, 2, 1: after the fourth the head would be at 4 and is put at 3 going back; after the
    // seventh it would be at 0 and is put at 1 going forward. Reverse starts at 999, so one frame
    // leaves 998 and a thousand leave -1.
    const Case cases[] = {
        {"once: the last frame plays", 1000, {}, 1000, true, 1000.0, false},
        {"once: the voice ends past the end, in sustain", 1000, {}, 1001, false, 1000.0, false},
        {"reverse from start 0 begins at the last frame", 1000, {{P::kReverse, 1.0f}}, 1, true, 998.0, true},
        {"reverse: frame 0 plays", 1000, {{P::kReverse, 1.0f}}, 1000, true, -1.0, true},
        {"reverse: the voice ends past frame 0", 1000, {{P::kReverse, 1.0f}}, 1001, false, -1.0, true},
        {"loop: 8320 wraps to 4160",
         8320,
         {{P::kLoopMode, 0.5f}, {P::kLoopStart, 0.5f}, {P::kLoopLength, 0.5f}},
         8320,
         true,
         4160.0,
         false},
        {"loop: and again after one loop length",
         8320,
         {{P::kLoopMode, 0.5f}, {P::kLoopStart, 0.5f}, {P::kLoopLength, 0.5f}},
         8320 + 4160,
         true,
         4160.0,
         false},
        {"ping-pong turns at loop end - 1", 100, {{P::kLoopMode, 1.0f}}, 100, true, 99.0, true},
        {"ping-pong runs back", 100, {{P::kLoopMode, 1.0f}}, 150, true, 49.0, true},
        {"ping-pong turns at loop start", 100, {{P::kLoopMode, 1.0f}}, 200, true, 0.0, false},
        {"ping-pong inside a loop of 1..4 turns at both ends",
         100,
         {{P::kLoopMode, 1.0f}, {P::kLoopStart, 0.01f}, {P::kLoopLength, 0.03f}},
         7,
         true,
         1.0,
         false},
    };
    for (const Case& c : cases) {
        Device* sampler = samplerWith(tone(c.length), c.set);
        // An off frame of -1 lies in no chunk, so the note is held and just the position can end
        // it.
        const Rendered r = render(sampler, {60}, -1, c.frames);
        const SamplePlayback& head = playbackOf(sampler);
        EXPECT_EQ(static_cast<Sampler*>(sampler)->voices[0]->active, c.active) << c.what;
        // Exact comparison works because the head moves in whole steps at note 60.
        EXPECT_EQ(head.position, c.position) << c.what;
        EXPECT_EQ(head.backwards, c.backwards) << c.what;
        // A note that ended adds nothing from its last frame on.
        if (!c.active) {
            EXPECT_EQ(r.left[c.frames - 1], 0.0f) << c.what;
        }
        // The frame before the last must sound, so that a silent voice with a correct position
        // doesn't pass. The guard leaves out the one-frame case, where the index would be -1.
        if (c.frames > 2) {
            EXPECT_NE(r.left[c.frames - 2], 0.0f) << c.what;
        }
        sampler->destroy(1);
    }
}

// Start and length are fractions of the sample length, cut to whole frames. The start is held to
// length - 1 at most but isn't raised to 0, which is why an empty sample gives -1.
TEST(SamplePlayback, LoopPointsFromFractions) {
    struct Case {
        int32_t length;
        float start, span;
        int32_t loopStart, loopLength, loopEnd;
    };
    const float nan = std::nanf("");
    // For 100 frames with 0.9 and 0.5, the start is 90 and the span 50; the end at 140 is pulled
    // back to 100, leaving 10 frames. For 3 frames with 0.5 and 0.34, the products 1.5 and 1.02
    // both become 1. A span too large for an integer ends as one frame.
    const Case cases[] = {
        {8320, 0.5f, 0.5f, 4160, 4160, 8320},
        {100, 0.0f, 0.0f, 0, 1, 1},  // at least one frame
        {100, 1.0f, 1.0f, 99, 1, 100},
        {100, 0.9f, 0.5f, 90, 10, 100},                 // the end clipped to the sample
        {3, 0.5f, 0.34f, 1, 1, 2},                      // truncations of float products
        {0, 0.0f, 1.0f, -1, 1, 0},                      // no sample: the fetch ends the note first
        {100, nan, 1.0f, INT_MIN, 100, INT_MIN + 100},  // defined, and the note ends at once
        {100, 0.0f, 1e30f, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SamplePlayback head;
        head.length = c.length;
        head.loopStartFraction = c.start;
        head.loopLengthFraction = c.span;
        head.deriveLoopPoints();
        EXPECT_EQ(head.loopStart, c.loopStart) << c.length << " " << c.start << " " << c.span;
        EXPECT_EQ(head.loopLength, c.loopLength) << c.length << " " << c.start << " " << c.span;
        EXPECT_EQ(head.loopEnd, c.loopEnd) << c.length << " " << c.start << " " << c.span;
    }
}

// Places a few non-zero frames in silence so that each blend has a recognisable value. With both
// fractions at 0.5 the loop starts at 4160, where the data is 1. Halfway past frame 8319 the loop
// gives (0.25 + 1) / 2 = 0.625, and without that neighbour 0.25 / 2 = 0.125.
TEST(SamplePlayback, FetchInterpolatesTowardsTheNextFrameOrTheLoopStart) {
    std::vector<float> data(8320, 0.0f);
    data[8319] = 0.25f;
    data[4160] = 1.0f;
    data[100] = 0.5f;
    data[101] = 0.75f;
    struct Case {
        int32_t loopMode, interpolation;
        double position;
        float value;
    };
    // The position 100.25 gives 0.5 + 0.25 x (0.75 - 0.5) = 0.5625. Ping-pong, mode 2, doesn't
    // blend towards the loop start because it turns at the end instead of jumping there. With
    // interpolation 0 the fraction is ignored.
    const Case cases[] = {
        {1, 1, 8319.5, 0.625f},                                                // blends towards the loop start
        {0, 1, 8319.5, 0.125f},                                                // blends towards silence past the end
        {2, 1, 8319.5, 0.125f},  {1, 0, 8319.5, 0.25f}, {1, 2, 8319.5, 0.0f},  // no such interpolation
        {0, 1, 100.25, 0.5625f}, {0, 1, 100.0, 0.5f},
    };
    for (const Case& c : cases) {
        SamplePlayback head;
        // The head reads straight from this vector, which therefore has to outlive it.
        head.data = data.data();
        head.length = 8320;
        head.loopStartFraction = 0.5f;
        head.loopLengthFraction = 0.5f;
        head.loopMode = c.loopMode;
        head.interpolation = c.interpolation;
        // The loop points must be derived after the length and fractions are set and before the
        // first fetch, which relies on them.
        head.deriveLoopPoints();
        // These fields put the head in the middle of a note by hand, with no voice or note-on
        // involved.
        head.playing = true;
        head.position = c.position;
        head.increment = 1.0;
        EXPECT_EQ(head.fetch(), c.value) << c.loopMode << " " << c.interpolation << " " << c.position;
        // A fetch that steps past the end still returns its own frame and leaves the head playing;
        // the following fetch is the one that stops it.
        EXPECT_TRUE(head.playing);
    }
}

// Wrapping by taking off one loop length at a time would need about 1e12 rounds for the first
// increment, and would not finish for 1e300, where subtracting 1 changes nothing. Such a failure
// shows up as a hanging test, not a wrong value.
TEST(SamplePlayback, WildIncrementsCannotStallTheLoop) {
    std::vector<float> data(100, 0.5f);
    const double wild[] = {1e12, 1e300, INFINITY, -1e12, -INFINITY, NAN};
    for (double increment : wild) {
        SamplePlayback head;
        head.data = data.data();
        head.length = 100;
        head.loopMode = 1;
        // 0.01 of 100 frames makes the shortest loop there is, one frame, which needs the most
        // wraps for a given step.
        head.loopLengthFraction = 0.01f;
        head.deriveLoopPoints();
        head.playing = true;
        head.increment = increment;
        // One fetch takes the wild step and a later one can notice it. A NaN position would fail
        // the comparison with 0 below, so a head left at NaN has to have stopped.
        for (int i = 0; i < 3 && head.playing; ++i) head.fetch();
        // Either wrapped into the one-frame loop or ended by the next fetch.
        EXPECT_TRUE(!head.playing || head.position == 0.0) << increment;
    }
}

// The increment is 2 to the power of semitones / 12, counted from note 60, and negative when
// reversed. Coarse covers 24 semitones around 0.5 in whole steps; fine adds up to one semitone
// either way.
TEST(Sampler, RateFollowsNoteCoarseFineAndDirection) {
    struct Case {
        int note;
        float coarse, fine;
        bool reverse;
        double increment;
    };
    // In the last row coarse 0.6 is 2.4 semitones, taken as 2, and fine 0.7 is 0.4, so the sum is
    // 4 + 2 + 0.4 = 6.4. The expression is spelled out in this order, and from the float 0.7f,
    // because the comparison is exact and another order could round differently.
    const Case cases[] = {
        {60, 0.5f, 0.5f, false, 1.0},  // one sample frame per output frame
        {60, 1.0f, 0.5f, false, 2.0},  // +12 semitones
        {60, 0.0f, 0.5f, false, 0.5},  // -12
        {72, 0.5f, 0.5f, false, 2.0},
        {60, 0.5f, 1.0f, false, Pow2(1.0 / 12.0)},  // fine spans one semitone each way
        {60, 0.5f, 0.0f, false, Pow2(-1.0 / 12.0)},
        {60, 0.5f, 0.5f, true, -1.0},
        {64, 0.6f, 0.7f, false, Pow2((((64.0 + 0.0) + 2.0 * static_cast<double>(0.7f)) - 61.0 + 2.0) / 12.0)},
    };
    for (const Case& c : cases) {
        // Starting in the middle leaves room for ten frames in both directions, even at double
        // speed.
        Device* sampler = samplerWith(
            tone(5000),
            {{P::kCoarse, c.coarse}, {P::kFine, c.fine}, {P::kReverse, c.reverse ? 1.0f : 0.0f}, {P::kStart, 0.5f}});
        render(sampler, {c.note}, -1, 10);
        EXPECT_EQ(playbackOf(sampler).increment, c.increment) << c.note << " " << c.coarse << " " << c.fine;
        sampler->destroy(1);
    }
}

TEST(Sampler, GlideMovesTheRateFrameByFrame) {
    // Mono with a glide of 0.05: 0.05^4 x 10 x 44100 = 2.76 frames, so 3 frames of glide.
    Device* sampler = samplerWith(tone(5000), {{P::kVoiceMode, 1.0f}, {P::kGlideTime, 0.05f}});
    // Both notes are queued before processing, the second for frame 50. In mono they share voice
    // 0, so its increment shows the glide.
    sampler->noteOn(60, 100, 0);
    sampler->noteOn(72, 100, 50);
    std::vector<float> left(100), right(100);
    float* channels[2] = {left.data(), right.data()};
    // 51 frames include just one after the second note, so the rate has left 1 but hasn't reached
    // 2.
    sampler->process(0.0, channels, channels, 51);
    const double during = playbackOf(sampler).increment;
    EXPECT_GT(during, 1.0);
    EXPECT_LT(during, 2.0);
    // Ten more frames outlast the glide. The rate must then be exactly 2, not just close to it.
    sampler->process(0.0, channels, channels, 10);
    EXPECT_EQ(playbackOf(sampler).increment, 2.0);
    sampler->destroy(1);
}

// At a start of 0.3 the position is about 2495.7, where neighbouring floats are 1/4096 apart, so a
// position rounded to float would fail the exact comparison.
TEST(Sampler, StartPositionIsFormedInDouble) {
    for (bool reverse : {false, true}) {
        Device* sampler = samplerWith(tone(8320), {{P::kStart, 0.3f}, {P::kReverse, reverse ? 1.0f : 0.0f}});
        sampler->noteOn(60, 100, 0);
        std::vector<float> left(1), right(1);
        float* channels[2] = {left.data(), right.data()};
        // The position after the first frame, less its one step.
        sampler->process(0.0, channels, channels, 1);
        // The parameter is held as a float, so the expected value starts from 0.3f widened to
        // double, not from 0.3. In reverse the fraction is measured back from the last frame,
        // 8319.
        const double start = static_cast<double>(0.3f);
        const double expected = reverse ? 8319.0 * (1.0 - start) : 8319.0 * start;
        // Taking the step off again gives back the exact start, because adding or removing 1 here
        // stays within the same power of two and loses no bits.
        EXPECT_EQ(playbackOf(sampler).position - (reverse ? -1.0 : 1.0), expected) << reverse;
        sampler->destroy(1);
    }
}

// The gain is velocity / 128, so 127 gives 0.9921875 and full level needs 128. The outputs keep
// the order of the table: 0 is velocity 64, 2 is velocity 0 and 3 is velocity 128.
TEST(Sampler, VelocityScalesTheLevel) {
    struct Case {
        int velocity;
        float gain;
    };
    const Case cases[] = {{64, 0.5f}, {127, 0.9921875f}, {0, 0.0f}, {128, 1.0f}};
    std::vector<Rendered> outputs;
    for (const Case& c : cases) {
        Device* sampler = samplerWith(tone(3000), {});
        // The note ends at frame 2000 of 2500, so the comparison covers the release as well as the
        // held part.
        outputs.push_back(render(sampler, {60}, 2000, 2500, nullptr, c.velocity));
        EXPECT_EQ(static_cast<SamplerVoice*>(static_cast<Sampler*>(sampler)->voices[0])->velocityGain, c.gain);
        sampler->destroy(1);
    }
    float peak = 0.0f;
    for (size_t i = 0; i < outputs[0].left.size(); ++i) {
        // The gain is folded into the volume before the level: halving it halves every frame.
        ASSERT_EQ(outputs[0].left[i], outputs[3].left[i] * 0.5f) << i;
        ASSERT_EQ(outputs[2].left[i], 0.0f) << i;
        peak = std::fmax(peak, std::fabs(outputs[3].left[i]));
    }
    // Without a minimum peak, outputs that were silent throughout would satisfy the comparisons
    // above.
    EXPECT_GT(peak, 0.01f);
}

// The stepped parameters read back the step they landed on, not the value given.
TEST(Sampler, SteppedParametersReadBackTheirStep) {
    // Values are cut down to a step, not rounded: loop mode 0.7 x 2 = 1.4 becomes step 1 and reads
    // 0.5, filter mode 0.5 x 3 = 1.5 reads 1/3, and unison 0.1 x 15 = 1.5 reads 1/15. Voice mode
    // takes its step number directly, so 1.5 reads 1.
    struct Case {
        int index;
        float set, readBack;
    };
    const Case cases[] = {
        {P::kLoopMode, 0.49f, 0.0f},      {P::kLoopMode, 0.7f, 0.5f},          {P::kLoopMode, 1.0f, 1.0f},
        {P::kInterpolation, 0.99f, 0.0f}, {P::kInterpolation, 1.0f, 1.0f},     {P::kReverse, 0.49f, 0.0f},
        {P::kReverse, 0.5f, 1.0f},        {P::kVoiceMode, 0.99f, 0.0f},        {P::kVoiceMode, 1.5f, 1.0f},
        {P::kVoiceMode, 2.0f, 2.0f},      {P::kFilterMode, 0.5f, 0.33333334f}, {P::kUnisonCount, 0.1f, 0.06666667f},
    };
    for (const Case& c : cases) {
        Device* sampler = makeDevice(kSamplerType, {{c.index, c.set}});
        EXPECT_EQ(sampler->getParameter(c.index), c.readBack) << Sampler::kParameterNames[c.index] << " " << c.set;
        sampler->destroy(1);
    }
    // Other indices set nothing and read parameter 0.
    Device* sampler = makeDevice(kSamplerType, {{P::kAmpAttack, 0.5f}, {26, 0.9f}, {-1, 0.9f}});
    // 26 is one past the last parameter. Amp attack was given a value of its own above, so the
    // reads are compared with something other than a default.
    EXPECT_EQ(sampler->getParameter(26), sampler->getParameter(P::kAmpAttack));
    EXPECT_EQ(sampler->getParameter(-1), sampler->getParameter(P::kAmpAttack));
    for (int i = 1; i < Sampler::kParameterCount; ++i) EXPECT_NE(sampler->getParameter(i), 0.9f) << i;
    sampler->destroy(1);
}

TEST(Sampler, SavedBlockLoadsBackUnchanged) {
    // 1690 bytes are 26 GSM blocks of 65, which expand to 26 x 320 = 8320 frames.
    const std::vector<uint8_t> gsm = gsmBytes(1690);
    std::vector<float> values(26);
    // Rising values from 0.03 to 0.78 make two exchanged parameters visible. The stepped ones are
    // replaced below, since a value between steps wouldn't come back as given.
    for (int i = 0; i < 26; ++i) values[i] = 0.03f * static_cast<float>(i + 1);
    values[P::kLoopMode] = 0.5f;
    values[P::kInterpolation] = 1.0f;
    values[P::kVoiceMode] = 0.0f;
    // Stepped parameters at their steps.
    values[P::kReverse] = 1.0f;
    values[P::kFilterMode] = 2 * 0.33333334f;
    values[P::kUnisonCount] = 3 * 0.06666667f;
    const std::vector<uint8_t> block = samplerBlock(gsm, 16116, {}, values);
    // 8 + 20 + 1690 + 26 x 4 + 4 = 1826. The values therefore start at 1718 and the length word at
    // 1822, the offsets used below.
    ASSERT_EQ(block.size(), 1826u);

    Device* sampler = makeDevice(kSamplerType, {});
    sampler->loadParameters(block.data(), static_cast<int>(block.size()));
    ASSERT_NE(static_cast<Sampler*>(sampler)->sample, nullptr);
    EXPECT_EQ(static_cast<Sampler*>(sampler)->sample->sampleCount, 8320);
    uint8_t* saved = nullptr;
    ASSERT_EQ(sampler->saveParameters(&saved), 1826);
    // G, Q, the record and the GSM bytes as they were; the length word the size.
    EXPECT_EQ(std::vector<uint8_t>(saved, saved + 1718), std::vector<uint8_t>(block.begin(), block.begin() + 1718));
    EXPECT_EQ(std::vector<uint8_t>(saved + 1822, saved + 1826), std::vector<uint8_t>(block.end() - 4, block.end()));
    Device* copy = makeDevice(kSamplerType, {});
    copy->loadParameters(saved, 1826);
    for (int i = 0; i < 26; ++i) {
        float stored;
        std::memcpy(&stored, saved + 1718 + 4 * i, 4);
        // Linear values come back exactly; curved ones within the inverse's rounding.
        EXPECT_NEAR(stored, values[i], 2e-5f) << Sampler::kParameterNames[i];
        // This one is exact: a saved value, loaded into another sampler, must read back as the
        // same float, so repeated saving and loading doesn't drift.
        EXPECT_EQ(copy->getParameter(i), stored) << Sampler::kParameterNames[i];
    }
    EXPECT_EQ(static_cast<Sampler*>(copy)->sample->sampleCount, 8320);
    // A second save of the same sampler, after the first result has been used, must give the same
    // length.
    uint8_t* again = nullptr;
    EXPECT_EQ(sampler->saveParameters(&again), 1826);
    copy->destroy(1);
    sampler->destroy(1);
}

// Loading goes in stages, and a block can fail at any of them: a bad header or GSM size gives no
// sample, a foreign format gives a sample of no frames, and a missing length word gives the full
// sound but leaves the parameters alone.
TEST(Sampler, BadBlocksLoadNothingOrPlaySilence) {
    const std::vector<uint8_t> good = samplerBlock(gsmBytes(1690), 16116, {}, std::vector<float>(26, 0.25f));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 1000);  // shorter than its G
    std::vector<uint8_t> lyingExtra = good;
    lyingExtra[24] = 0xff;  // E = 65535 runs past the block
    BlockRecord pcm;
    pcm.tag = 1;
    const std::vector<uint8_t> otherFormat = samplerBlock(gsmBytes(1690), 16116, pcm, {});
    // Ends right after the GSM bytes, 8 + 20 + 1690 = 1718, so neither values nor a length word
    // follow.
    const std::vector<uint8_t> noLengthWord(good.begin(), good.begin() + 1718);

    // `length` is separate from the block so that the same good bytes can be offered as a shorter
    // one. `frames` is compared with the sample count just where a sample is expected.
    struct Case {
        const char* what;
        const std::vector<uint8_t>* block;
        int length;
        bool sample;
        int32_t frames;
        float attack;  // parameter 0 as read back afterwards
    };
    const Case cases[] = {
        {"length 0", &good, 0, false, 0, 0.0f},
        {"shorter than its header", &good, 25, false, 0, 0.0f},
        {"shorter than its G", &truncated, 1000, false, 0, 0.0f},
        {"extra bytes past the block", &lyingExtra, 1826, false, 0, 0.0f},
        {"another format", &otherFormat, static_cast<int>(otherFormat.size()), true, 0, 0.0f},
        {"no room for the length word", &noLengthWord, 1718, true, 8320, 0.0f},
        {"the whole block", &good, 1826, true, 8320, 0.25f},
    };
    for (const Case& c : cases) {
        Device* device = makeDevice(kSamplerType, {});
        auto* sampler = static_cast<Sampler*>(device);
        device->loadParameters(c.block->data(), c.length);
        // Stops the test on a mismatch, because the next check reads through the pointer.
        ASSERT_EQ(sampler->sample != nullptr, c.sample) << c.what;
        if (c.sample) {
            EXPECT_EQ(sampler->sample->sampleCount, c.frames) << c.what;
        }
        EXPECT_NEAR(device->getParameter(0), c.attack, 1e-6f) << c.what;
        // The pointer starts out holding its own address, a value no save would produce. Finding
        // it unchanged shows that a save without a sample leaves the caller's pointer alone, where
        // a null start could hide a write of null.
        uint8_t* out = reinterpret_cast<uint8_t*>(&out);
        if (!c.sample) {
            EXPECT_EQ(device->saveParameters(&out), 0) << c.what;
            EXPECT_EQ(out, reinterpret_cast<uint8_t*>(&out)) << c.what;
        }
        // With no sample or an empty one a note ends at its first frame, silent.
        if (c.frames == 0) {
            const Rendered r = render(device, {60}, -1, 200);
            for (float v : r.left) ASSERT_EQ(v, 0.0f) << c.what;
            EXPECT_FALSE(sampler->voices[0]->active) << c.what;
        }
        device->destroy(1);
    }
}

// Blocks with lying lengths and wild values, loaded, played and saved: under the sanitizers
// any read or write outside the block or the sample shows up here.
TEST(Sampler, MangledBlocksStayInBounds) {
    // A fixed seed makes a failing trial repeatable.
    std::mt19937 random(99);
    const std::vector<uint8_t> good = samplerBlock(gsmBytes(650), 3200, {}, std::vector<float>(26, 0.5f));
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<uint8_t> block = good;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            // About two thirds of the edits fall in the first 30 bytes, where the sizes and the
            // format record lie; evenly spread over 786 bytes, they would seldom hit them.
            const size_t at = random() % 30 < 20 ? random() % 30 : random() % block.size();
            block[at] = static_cast<uint8_t>(random());
        }
        // Now and then a block cut short, or a parameter area of wild floats.
        if (random() % 4 == 0) block.resize(random() % block.size());
        // The last 108 bytes are the 26 values and the length word. The loop stops four bytes
        // short, so the length word keeps its bytes and the wild values have a chance to be
        // accepted. For a block under 108 bytes it starts at 0.
        if (random() % 4 == 0)
            for (size_t i = block.size() > 108 ? block.size() - 108 : 0; i + 4 < block.size(); ++i)
                block[i] = static_cast<uint8_t>(random());
        Device* device = makeDevice(kSamplerType, {});
        device->loadParameters(block.data(), static_cast<int>(block.size()));
        // Two notes released halfway, so held and released playback both run on whatever was
        // loaded. The output isn't checked.
        render(device, {60, 72}, 300, 600);
        uint8_t* saved = nullptr;
        const int length = device->saveParameters(&saved);
        // A length of 0 means there was no sample to save. Anything that was saved must load
        // again, however damaged its source was.
        if (length > 0) {
            Device* copy = makeDevice(kSamplerType, {});
            copy->loadParameters(saved, length);
            EXPECT_NE(static_cast<Sampler*>(copy)->sample, nullptr) << trial;
            copy->destroy(1);
        }
        device->destroy(1);
    }
}

// The playback head points into the sample's frames, so a note kept across a load would go on
// reading the sample it started with. Loading the same bytes again must end the note too.
TEST(Sampler, LoadingAnotherBlockEndsTheSoundingNotes) {
    const std::vector<uint8_t> block = samplerBlock(gsmBytes(1690), 16116, {}, {});
    Device* sampler = makeDevice(kSamplerType, {});
    sampler->loadParameters(block.data(), static_cast<int>(block.size()));
    // No note-off, and 100 frames of 8320 leave the note well short of its end, so just the load
    // can stop it.
    render(sampler, {60}, -1, 100);
    ASSERT_TRUE(static_cast<Sampler*>(sampler)->voices[0]->active);
    sampler->loadParameters(block.data(), static_cast<int>(block.size()));
    // No new notes are given, so any sound here would come from the old one.
    const Rendered r = render(sampler, {}, -1, 100);
    EXPECT_FALSE(static_cast<Sampler*>(sampler)->voices[0]->active);
    EXPECT_EQ(r.left[0], 0.0f);
    sampler->destroy(1);
}

}  // namespace
