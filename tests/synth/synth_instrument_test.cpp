// The synth instrument: measured pitch, silence and the end of a voice, the filter
// envelope's reach, the gain, and what the velocity does not change.
#include "synth/synth_instrument.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"
#include "synth/synth_voice.h"

namespace {

using S = SynthInstrument;

// Frequency from the upward zero crossings between frames `from` and `to`, each crossing
// placed by linear interpolation.
double measuredFrequency(const std::vector<float>& s, int from, int to) {
    // A negative value marks that no crossing has been found yet; real positions are never
    // negative as long as `from` is not.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = from; i + 1 < to; ++i) {
        // The strict test on one side and the loose one on the other count a sample of exactly
        // zero once, as the end of a rise.
        if (s[i] < 0.0f && s[i + 1] >= 0.0f) {
            // For -0.25 followed by 0.75 this gives i + 0.25. The divisor is always negative here,
            // so it cannot be zero.
            const double at = i + s[i] / (s[i] - s[i + 1]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods. With fewer than two there is no period to measure and the
    // result is 0.
    return crossings > 1 ? (crossings - 1) * 44100.0 / (last - first) : 0.0;
}

TEST(SynthInstrument, SawtoothFundamentalFollowsThePitchPolynomial) {
    struct Case {
        int note;
        double hz;
    };
    // Notes 69 and 57 lie an octave apart and match equal temperament, but note 80 does not: equal
    // temperament would give about 830.61 Hz. The expected value follows the synth's own pitch
    // curve.
    const Case cases[] = {{69, 440.0}, {80, 841.19}, {57, 220.0}};
    for (const Case& c : cases) {
        Device* synth = makeDevice(1, {});
        const Rendered r = render(synth, {c.note}, 44100, 44100);
        // The first tenth of a second is left out so that the onset does not disturb the
        // measurement.
        EXPECT_NEAR(measuredFrequency(r.left, 4410, 44100), c.hz, 0.05) << c.note;
        synth->destroy(1);
    }
}

TEST(SynthInstrument, DefaultsSoundAnInvertedSawtoothCentred) {
    Device* synth = makeDevice(1, {});
    const Rendered r = render(synth, {69}, 22050, 22050);
    float peak = 0.0f;
    for (size_t i = 0; i < r.left.size(); ++i) {
        EXPECT_EQ(r.left[i], r.right[i]);  // pan 0.5: equal factors
        peak = std::fmax(peak, std::fabs(r.left[i]));
    }
    // Bounds on both sides: clearly audible, yet below full scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 1.0f);
    synth->destroy(1);
}

TEST(SynthInstrument, SilentVoiceStillRunsItsEnvelopesAndEnds) {
    Device* synth = makeDevice(1, {{S::kOsc1Level, 0.0f}});
    auto* instrument = static_cast<SynthInstrument*>(synth);
    const Rendered r = render(synth, {60}, 1000, 1200);
    for (float v : r.left) ASSERT_EQ(v, 0.0f);
    // Released at frame 1000; the 1.5 ms release (67 frames) has run out.
    EXPECT_FALSE(instrument->voices[0]->active);
    synth->destroy(1);

    // Silence by the output gain this time, with the oscillator left at its default level.
    Device* quiet = makeDevice(1, {{S::kVolume, 0.0f}});
    const Rendered q = render(quiet, {60}, 1000, 1200);
    for (float v : q.left) ASSERT_EQ(std::fabs(v), 0.0f);
    quiet->destroy(1);
}

TEST(SynthInstrument, VoiceEndsWhenItsReleaseFinishes) {
    Device* synth = makeDevice(1, {});
    auto* instrument = static_cast<SynthInstrument*>(synth);
    // 1.5 ms is 66.15 frames, which takes 67 whole frames to run out. Rendering to 1066 covers
    // only 66 of them, so the voice must still be active.
    render(synth, {60}, 1000, 1066);
    EXPECT_TRUE(instrument->voices[0]->active);
    synth->destroy(1);
    // A new device plays the same note from the start, so one more rendered frame is the only
    // difference between the two checks.
    synth = makeDevice(1, {});
    instrument = static_cast<SynthInstrument*>(synth);
    render(synth, {60}, 1000, 1067);
    EXPECT_FALSE(instrument->voices[0]->active);
    synth->destroy(1);
}

// The rows fit a reach of (2 * amount - 1) * 19980 added to the cutoff, with the sum held between
// 0 and 19980. An amount of 0.5 adds nothing and leaves the plain cutoff of 5015; with that
// cutoff, amount 1 would reach 24995 and is capped, while amount 0 falls below zero and is held at
// 0.
TEST(SynthInstrument, FilterEnvelopeReach) {
    struct Case {
        float amount, cutoffParameter, expected;
    };
    // The filter envelope sustains at 1: a full envelope during the held note.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f * 19980.0f * 0.5f + 20.0f},
        {1.0f, 0.5f, 19980.0f},
        {0.0f, 0.5f, 0.0f},
        {0.75f, 0.0f, 20.0f + 9990.0f},
    };
    for (const Case& c : cases) {
        Device* synth = makeDevice(1, {{S::kFilterEnvAmount, c.amount}, {S::kFilterCutoff, c.cutoffParameter}});
        auto* instrument = static_cast<SynthInstrument*>(synth);
        // The release lies far beyond the 4410 rendered frames, so the note is still held when the
        // filter is read.
        render(synth, {60}, 44100, 4410);
        const auto* voice = static_cast<SynthVoice*>(instrument->voices[0]);
        EXPECT_EQ(voice->filterState.frequency, c.expected) << c.amount;
        synth->destroy(1);
    }
}

TEST(SynthInstrument, GainIsMinus16TimesTheVolumeCurve) {
    // Same voice with volume 0.5 (gain -0.64) and volume 1 (gain -2.56): outputs in ratio 4.
    Device* half = makeDevice(1, {{S::kVolume, 0.5f}});
    Device* full = makeDevice(1, {{S::kVolume, 1.0f}});
    const Rendered a = render(half, {60}, 2000, 2000);
    const Rendered b = render(full, {60}, 2000, 2000);
    // Multiplying a float by 4 only changes its exponent, so the outputs can be compared exactly.
    // This also needs both devices to run through identical voice states.
    for (size_t i = 0; i < a.left.size(); ++i) ASSERT_EQ(b.left[i], a.left[i] * 4.0f) << i;
    half->destroy(1);
    full->destroy(1);
}

TEST(SynthInstrument, VelocityDoesNotChangeTheSound) {
    Device* soft = makeDevice(1, {{S::kOsc2Level, 0.8f}, {S::kNoiseLevel, 0.3f}});
    // The last argument is the velocity, 1 here and 127 below. Two notes, both oscillators and the
    // noise are sounding, so an influence on any of them would show.
    const Rendered a = render(soft, {60, 64}, 3000, 4000, nullptr, 1);
    soft->destroy(1);
    Device* hard = makeDevice(1, {{S::kOsc2Level, 0.8f}, {S::kNoiseLevel, 0.3f}});
    const Rendered b = render(hard, {60, 64}, 3000, 4000, nullptr, 127);
    hard->destroy(1);
    // Equal hashes also require the noise to run through the same sequence in each new device.
    EXPECT_EQ(hashOf(a), hashOf(b));
}

TEST(SynthInstrument, SquareWaveHasNoDcDrift) {
    // Shape 1, width 0.5: the two impulses cancel the DC. Filter open, long sustain.
    Device* synth = makeDevice(1, {{S::kOsc1Shape, 1.0f}, {S::kOsc1Width, 0.5f}, {S::kAmpSustain, 1.0f}});
    const Rendered r = render(synth, {57}, 88200, 88200);
    // Mean over the half-open range. At 220 Hz each range holds nearly 200 periods or more, so a
    // partial period at its ends hardly weighs.
    auto mean = [&r](int from, int to) {
        double sum = 0.0;
        for (int i = from; i < to; ++i) sum += r.left[i];
        return sum / (to - from);
    };
    // The peak gives the scale for the limits below, which makes the check independent of the
    // gain.
    float peak = 0.0f;
    for (int i = 4410; i < 88200; ++i) peak = std::fmax(peak, std::fabs(r.left[i]));
    EXPECT_LT(std::fabs(mean(4410, 44100)), 0.02 * peak);
    // The second half is checked on its own because an offset that builds up slowly would be
    // larger here than in the first half.
    EXPECT_LT(std::fabs(mean(44100, 88200)), 0.02 * peak);
    synth->destroy(1);
}

}  // namespace
