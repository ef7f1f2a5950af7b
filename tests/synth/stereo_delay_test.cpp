// The stereo delay: tempo-synced lengths, mix, feedback, cross-feed, and clearing on change.
#include "synth/stereo_delay.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using D = StereoDelay;

// Only frame 0 of each channel can be non-zero, so anything a fully wet delay puts out later comes
// from its lines. Passing 0 for both gives plain silence of the same shape. At least one frame is
// needed, because index 0 is written unconditionally.
Rendered impulse(int frames, float left, float right) {
    Rendered r{std::vector<float>(frames), std::vector<float>(frames)};
    r.left[0] = left;
    r.right[0] = right;
    return r;
}

// Sum of squares over the half-open range from..to. The caller keeps `to` within the vector;
// nothing here checks it.
double energy(const std::vector<float>& s, int from, int to) {
    double sum = 0.0;
    for (int i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return sum;
}

// Compares with exact zero, so even the faintest filter output counts as a hit. Returns -1 when
// the rest of the channel is silent.
int firstNonZero(const std::vector<float>& s, int from) {
    for (int i = from; i < static_cast<int>(s.size()); ++i)
        if (s[i] != 0.0f) return i;
    return -1;
}

TEST(StereoDelay, LengthsFromStepsFineAndTempo) {
    struct Case {
        float leftSteps, leftFine, rightSteps, rightFine;
        int leftFrames, rightFrames;
    };
    // At 120 bpm a sixteenth is 125 ms, and fractions of a frame are dropped: 3 steps give 0.375 *
    // 44100 = 16537.5, so 16537. Zero steps with zero fine time still give a length of one frame.
    const Case cases[] = {
        {3.0f / 16.0f, 0.0f, 4.0f / 16.0f, 0.0f, 16537, 22050},  // the song's 375 and 500 ms
        {0.0f, 0.0f, 0.0f, 0.0f, 1, 1},
        {1.0f / 16.0f, 0.5f, 0.0f, 1.0f, 9922, 8820},  // 125 + 100 ms, 0 + 200 ms
        {1.0f, 1.0f, 0.99f, 0.0f, 97020, 82687},       // 16 steps + 200 ms; trunc(15.84) = 15 steps
    };
    for (const Case& c : cases) {
        auto* delay = static_cast<StereoDelay*>(makeDevice(6, {{D::kLeftSteps, c.leftSteps},
                                                               {D::kLeftFine, c.leftFine},
                                                               {D::kRightSteps, c.rightSteps},
                                                               {D::kRightFine, c.rightFine}}));
        render(delay, {}, -1, 10);
        EXPECT_EQ(delay->leftDelay.length, c.leftFrames);
        EXPECT_EQ(delay->rightDelay.length, c.rightFrames);
        delay->destroy(1);
    }
}

TEST(StereoDelay, TempoZeroAndNegativeStayBounded) {
    // An infinite sixteenth is capped, a negative one gives the shortest delay.
    auto* delay = static_cast<StereoDelay*>(makeDevice(6, {{D::kLeftFine, 0.5f}}));
    delay->setTempo(0);
    render(delay, {}, -1, 10);
    EXPECT_EQ(delay->leftDelay.length, 1 << 24);
    // The default left delay of 3 steps becomes -375 ms here, and the 100 ms of fine time cannot
    // bring it above zero, so the length is held at 1.
    delay->setTempo(-120);
    render(delay, {}, -1, 10);
    EXPECT_EQ(delay->leftDelay.length, 1);
    EXPECT_EQ(delay->rightDelay.length, 1);
    delay->setTempo(120);
    delay->destroy(1);
}

TEST(StereoDelay, MixZeroPassesTheInputAndMixOneOnlyTheEcho) {
    const Rendered in = impulse(20000, 1.0f, -0.5f);
    Device* dry = makeDevice(6, {{D::kMix, 0.0f}});
    const Rendered a = render(dry, {}, -1, 20000, &in);
    // Exact comparison of whole channels: with mix 0 the samples must come through unaltered, not
    // merely close.
    EXPECT_EQ(a.left, in.left);
    EXPECT_EQ(a.right, in.right);
    dry->destroy(1);

    Device* wet = makeDevice(6, {{D::kMix, 1.0f}});
    const Rendered b = render(wet, {}, -1, 20000, &in);
    // The dry impulse at frame 0 is gone, so the first sound is the echo, exactly one line length
    // later.
    EXPECT_EQ(firstNonZero(b.left, 0), 16537);
    EXPECT_EQ(firstNonZero(b.right, 0), -1);  // the right echo comes at 22050
    wet->destroy(1);
}

TEST(StereoDelay, FeedbackZeroGivesOneEcho) {
    // Left delay one sixteenth (5512 frames).
    const int length = 5512;
    const Rendered in = impulse(4 * length, 1.0f, 0.0f);
    for (float feedback : {0.0f, 0.5f}) {
        Device* delay = makeDevice(6, {{D::kLeftSteps, 1.0f / 16.0f}, {D::kFeedback, feedback}, {D::kMix, 1.0f}});
        const Rendered r = render(delay, {}, -1, 4 * length, &in);
        // The echo is measured over 2000 frames because the filters spread it out. That is shorter
        // than the 5512 frames between echoes, so the two windows cannot overlap.
        const double first = energy(r.left, length, length + 2000);
        const double second = energy(r.left, 2 * length, 2 * length + 2000);
        EXPECT_GT(first, 0.1);
        if (feedback == 0.0f) {
            // Not compared with zero, since the first echo's filter tail still reaches into this
            // window.
            EXPECT_LT(second, first * 1e-4);
        } else {
            // A repeat at half the amplitude would carry a quarter of the energy; a limit of 0.1
            // leaves room for what the filters take.
            EXPECT_GT(second, first * 0.1);
        }
        delay->destroy(1);
    }
}

TEST(StereoDelay, CrossFeedOneFeedsEachChannelFromTheOther) {
    // Left 1 sixteenth (5512), right 2 (11025); an impulse on the left only.
    const Rendered in = impulse(24000, 1.0f, 0.0f);
    Device* delay = makeDevice(6, {{D::kLeftSteps, 1.0f / 16.0f},
                                   {D::kRightSteps, 2.0f / 16.0f},
                                   {D::kFeedback, 0.8f},
                                   {D::kCrossFeed, 1.0f},
                                   {D::kMix, 1.0f}});
    const Rendered r = render(delay, {}, -1, 24000, &in);
    // The impulse must leave the left line at 5512 and then cross the whole right line, arriving
    // at 16537. The right input is silent, so nothing may appear there earlier.
    EXPECT_EQ(firstNonZero(r.right, 0), 5512 + 11025);
    // No second pass through the left line by itself: only the filters' tail remains.
    const double echo = energy(r.left, 5512, 5512 + 2000);
    EXPECT_GT(echo, 0.1);
    // The right line first gives something back to the left at 16537, well after this window ends
    // at 13024.
    EXPECT_LT(energy(r.left, 2 * 5512, 2 * 5512 + 2000), echo * 1e-4);
    delay->destroy(1);
}

TEST(StereoDelay, TempoChangeClearsTheEchoes) {
    const Rendered in = impulse(5000, 1.0f, 1.0f);
    const Rendered silence = impulse(30000, 0.0f, 0.0f);
    for (int tempo : {120, 140}) {
        Device* delay = makeDevice(6, {{D::kMix, 1.0f}});
        // 5000 frames are fewer than the 16537 of the left line, so the impulse is still inside it
        // when the tempo is set. If kept, it comes out at frame 11537 of the next render.
        render(delay, {}, -1, 5000, &in);
        // Setting 120 again changes nothing and must keep the echo; 140 changes the lengths and
        // must empty the lines.
        delay->setTempo(tempo);
        const Rendered r = render(delay, {}, -1, 30000, &silence);
        if (tempo == 120) {
            EXPECT_GT(energy(r.left, 0, 30000), 0.1);
        } else {
            // Exactly zero: neither the lines nor the filters may carry anything over.
            EXPECT_EQ(energy(r.left, 0, 30000), 0.0);
        }
        delay->destroy(1);
    }
}

}  // namespace
