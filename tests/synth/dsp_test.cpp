// DSP building blocks: table sine, the pitch polynomial, noise, envelope, filter, curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/envelope.h"
#include "synth/noise.h"
#include "synth/pow2.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"
#include "synth/state_variable_filter.h"

namespace {

// Checks the numeric parts of the synth one at a time, mostly against exact values, since a
// changed rounding would change the sound. Sine table, noise state and sample rate are
// process-wide, so the fixture sets them again before each test; without that, results would
// depend on the order of tests. Envelope and filter are local objects driven step by step, and the
// curves are plain functions checked together with their inverses.
class Dsp : public ::testing::Test {
  protected:
    void SetUp() override {
        fillSineTableAndResetNoise();
        SampleRate = 44100.0;
    }
};

TEST_F(Dsp, TableSinAtKeyPointsAndAgainstTheDoubleSine) {
    const double halfPi = 1.5707963267948966;
    EXPECT_EQ(TableSin(0.0), 0.0);
    EXPECT_NEAR(TableSin(halfPi), 1.0, 1e-10);
    EXPECT_NEAR(TableSin(-halfPi), -1.0, 1e-10);
    // A tiny negative angle makes frac round to 1.0; the read must stay at entry 0.
    EXPECT_EQ(TableSin(-1e-300), 0.0);
    EXPECT_EQ(TableSin(-1e-17), 0.0);
    // With 512 entries per turn, linear interpolation is off by at most (2 pi / 512)^2 / 8, about
    // 1.9e-5, so the tolerance leaves little room.
    for (double x = -20.0; x < 20.0; x += 0.37) EXPECT_NEAR(TableSin(x), rtSin(x), 2e-5) << x;
}

TEST_F(Dsp, TableSinIndexAndWeightFromTheFractionBits) {
    // The lookup as first written: index and weight as integers from the bits of 1 + frac.
    auto reference = [](double x) {
        const double t = x * 0.15915494309189535;
        const double frac = t - std::floor(t);
        uint64_t bits;
        // Adding 1 puts the number in [1, 2), where the exponent is fixed and the 52 mantissa bits
        // are the fraction itself. If frac rounds up to 1.0 the sum is 2.0, whose mantissa is 0,
        // so entry 0 is read.
        const double one = 1.0 + frac;
        std::memcpy(&bits, &one, 8);
        const uint64_t fraction = bits & 0xfffffffffffffull;
        // The top 9 bits select one of 512 entries and the next 23 bits are the weight, scaled by
        // 2^-23. A quarter turn, 0.25, gives entry 128 and weight 0. Entry i + 1 is read even for
        // i = 511, so the table needs one entry past the turn.
        const uint64_t i = fraction >> 43;
        const double w = static_cast<double>((fraction >> 20) & 0x7fffff) * 1.1920928955078125e-7;
        return SineTable[i] + (SineTable[i + 1] - SineTable[i]) * w;
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-1000.0, 1000.0);
    for (int k = 0; k < 200000; ++k) {
        // The first 100 angles are multiples of pi/4, which fall on or right beside a table entry,
        // where rounding matters most. The rest are random from a fixed seed, so a failure can be
        // repeated.
        const double x = k < 100 ? (k - 50) * 0.7853981633974483 : angle(random);
        ASSERT_EQ(TableSin(x), reference(x)) << x;
    }
}

TEST_F(Dsp, Pow2ExactAtIntegersAndHighWithinAUnit) {
    struct Case {
        double x, expected;
    };
    const Case exact[] = {{0.0, 1.0}, {1.0, 2.0}, {-1.0, 0.5}, {5.0, 32.0}, {-3.0, 0.125}};
    for (const Case& c : exact) EXPECT_EQ(Pow2(c.x), c.expected) << c.x;
    // Just below an integer the polynomial overshoots 2, while Pow2(1.0) is exactly 2, so the
    // function jumps down there.
    EXPECT_NEAR(Pow2(0.999), 2.0318, 1e-4);
    EXPECT_NEAR(Pow2(0.5), 1.4142, 3e-3);  // high, as the polynomial is meant to be
    EXPECT_GT(Pow2(0.5), std::sqrt(2.0));
}

TEST_F(Dsp, NoteToHzThroughThePolynomial) {
    // Whole octaves from 69 meet Pow2 at integers and are exact. Note 80 is 11/12 of an octave up,
    // where the ratio is about 1.912 instead of 1.888.
    EXPECT_EQ(NoteToHz(69.0), 440.0);
    EXPECT_EQ(NoteToHz(81.0), 880.0);
    EXPECT_EQ(NoteToHz(57.0), 220.0);
    // Not the 830.61 Hz of equal temperament.
    EXPECT_NEAR(NoteToHz(80.0), 841.19, 0.01);
}

TEST_F(Dsp, NextRandomFromSeedOne) {
    EXPECT_EQ(NextRandom(), 222.0f * 0.003921568859368563f);
    for (int i = 0; i < 10000; ++i) {
        const float v = NextRandom();
        // The scale is 1/255, so the largest magnitude allowed is 254/255; the small extra covers
        // float rounding.
        ASSERT_LE(std::fabs(v), 254.0f / 255.0f + 1e-6f);
    }
    fillSineTableAndResetNoise();
    EXPECT_EQ(NextRandom(), 222.0f * 0.003921568859368563f);
}

TEST_F(Dsp, ConcurrentDrawsShareOutTheSequenceWithoutLosingSteps) {
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    std::vector<float> sequential(kThreads * kDraws);
    for (float& v : sequential) v = NextRandom();
    fillSineTableAndResetNoise();
    // Each thread fills its own preallocated vector, so the generator is the only state the
    // threads share.
    std::vector<std::vector<float>> drawn(kThreads, std::vector<float>(kDraws));
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&drawn, t] {
            for (float& v : drawn[t]) v = NextRandom();
        });
    for (std::thread& worker : workers) worker.join();
    std::vector<float> concurrent;
    for (const auto& part : drawn) concurrent.insert(concurrent.end(), part.begin(), part.end());
    // Which thread gets which value is up to the scheduler, so the sorted draws are compared. Two
    // threads taking the same step would repeat one value and lose another.
    std::sort(sequential.begin(), sequential.end());
    std::sort(concurrent.begin(), concurrent.end());
    EXPECT_EQ(concurrent, sequential);
}

TEST_F(Dsp, EnvelopeAttackTakes45StepsAndCarriesTheExcess) {
    Envelope envelope;
    envelope.trigger();
    // One frame is 1000 / 44100 = 0.022676 ms. 44 steps reach 0.9977 ms, and the 45th passes the 1
    // ms attack by about 0.0204 ms, which must count towards the decay.
    const float dt = frameMilliseconds();
    int steps = 0;
    // Summed in float in the same order as the envelope's own steps, so that the elapsed time can
    // be compared for equality.
    float accumulated = 0.0f;
    while (envelope.stage == Envelope::kAttack) {
        envelope.step(dt);
        accumulated += dt;
        ++steps;
    }
    EXPECT_EQ(steps, 45);
    EXPECT_EQ(envelope.stage, Envelope::kDecay);
    EXPECT_EQ(envelope.elapsed, accumulated - 1.0f);
    EXPECT_GT(envelope.elapsed, 0.0f);
    EXPECT_LT(envelope.level(), 1.0f);
    EXPECT_GT(envelope.level(), 0.99f);
}

TEST_F(Dsp, EnvelopeStagesAndReleaseFromTheLevelReached) {
    Envelope envelope;
    envelope.settings.attack = 10.0f;
    envelope.trigger();
    const float dt = frameMilliseconds();
    // 100 steps are 2.2676 ms of a 10 ms attack, so the level is about 0.227 when release cuts in.
    // Release has to start from there, as starting from 1 would make the level jump.
    for (int i = 0; i < 100; ++i) envelope.step(dt);
    const float reached = envelope.level();
    EXPECT_NEAR(reached, 100 * dt / 10.0f, 1e-5f);
    envelope.release();
    EXPECT_EQ(envelope.stage, Envelope::kRelease);
    EXPECT_EQ(envelope.level(), reached);
    int releaseSteps = 0;
    float previous = reached;
    while (!envelope.idle()) {
        envelope.step(dt);
        ++releaseSteps;
        if (!envelope.idle()) {
            EXPECT_LE(envelope.level(), previous);
            previous = envelope.level();
        }
    }
    EXPECT_EQ(releaseSteps, 67);  // 1.5 ms of 0.022676 ms steps
    EXPECT_EQ(envelope.level(), 0.0f);

    // Decay falls to the sustain level and stays there.
    envelope.settings.attack = 1.0f;
    envelope.settings.sustain = 0.25f;
    envelope.trigger();
    // 266 steps are about 6.03 ms. The attack takes 1 ms of that, so the decay must be over within
    // the remaining 5.03 ms.
    for (int i = 0; i < 45 + 221; ++i) envelope.step(dt);
    EXPECT_EQ(envelope.stage, Envelope::kSustain);
    EXPECT_EQ(envelope.level(), 0.25f);
}

TEST_F(Dsp, FilterRecomputesOnlyOnChange) {
    StateVariableFilter filter;
    filter.setFrequency(1000.0f);
    filter.process(0.5f);
    EXPECT_FALSE(filter.dirty);
    const float computed = filter.coefficient;
    EXPECT_NEAR(computed, 1.5 * std::sin(1.5707963 * 1000.0 / 44100.0), 1e-5);
    // Plant a marker: an unchanged value must not overwrite it.
    filter.coefficient = 0.125f;
    filter.setFrequency(1000.0f);
    filter.setMode(StateVariableFilter::kLowPass);
    filter.setDamping(1.0f);
    filter.process(0.5f);
    EXPECT_EQ(filter.coefficient, 0.125f);
    // A real change triggers the recomputation. The frequency is the same, so the coefficient
    // returns to its first value.
    filter.setDamping(0.5f);
    filter.process(0.5f);
    EXPECT_EQ(filter.coefficient, computed);
}

TEST_F(Dsp, FilterModesSplitASteadyInput) {
    // A constant input settles into the low-pass output; high and band fall to 0,
    // and the notch equals low + high.
    struct Case {
        int32_t mode;
        float settled;
    };
    // Mode 7 is outside the 0..3 that ModeCurve yields and must still settle at 1.
    const Case cases[] = {{0, 1.0f}, {1, 0.0f}, {2, 0.0f}, {3, 1.0f}, {7, 1.0f}};
    for (const Case& c : cases) {
        StateVariableFilter filter;
        filter.setMode(c.mode);
        filter.setFrequency(2000.0f);
        float y = 0.0f;
        for (int i = 0; i < 20000; ++i) y = filter.process(1.0f);
        EXPECT_NEAR(y, c.settled, 1e-4f) << c.mode;
    }
}

TEST_F(Dsp, CurvesAndTheirInverses) {
    struct Case {
        float (*curve)(float);
        float (*inverse)(float);
        const char* name;
    };
    const Case cases[] = {
        {TimeCurve, TimeCurveInverse, "time"},
        {CutoffCurve, CutoffCurveInverse, "cutoff"},
        {PitchEnvCurve, PitchEnvCurveInverse, "pitch envelope"},
    };
    for (const Case& c : cases)
        for (float x : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) EXPECT_NEAR(c.inverse(c.curve(x)), x, 2e-5f) << c.name << x;
    EXPECT_EQ(TimeCurve(1.0f), 5001.0f);
    EXPECT_EQ(CutoffCurve(1.0f), 20000.0f);
    EXPECT_EQ(PitchEnvCurve(0.0f), -36.0f);
    for (float x : {0.0f, 0.3f, 1.0f}) EXPECT_NEAR(VibratoRateCurveInverse(VibratoRateCurve(x)), x, 1e-6f);
    EXPECT_EQ(VibratoRateCurve(1.0f), 77.0);
    EXPECT_EQ(VibratoRateCurveInverse(6.0), 0.0f);

    // The cutoff product is (x * 19980) * x; a different grouping rounds differently here.
    const float x = 0.015f;
    // Confirms that this x tells the two groupings apart; without that, the equality below would
    // prove nothing about the order of the product.
    EXPECT_NE(19980.0f * (x * x) + 20.0f, (x * 19980.0f) * x + 20.0f);
    EXPECT_EQ(CutoffCurve(x), (x * 19980.0f) * x + 20.0f);

    struct Step {
        float x;
        int32_t mode, unison;
    };
    // Both curves cut off the fraction: 0.34 gives 3 x 0.34 = 1.02, mode 1, and 1 + 15 x 0.34 =
    // 6.1, unison 6. The top settings, 3 and 16, are therefore not reached even at 0.999, only at
    // 1.
    const Step steps[] = {{0.0f, 0, 1}, {0.34f, 1, 6}, {0.99f, 2, 15}, {0.999f, 2, 15}, {1.0f, 3, 16}};
    for (const Step& s : steps) {
        EXPECT_EQ(ModeCurve(s.x), s.mode) << s.x;
        EXPECT_EQ(UnisonCurve(s.x), s.unison) << s.x;
    }
    // As the curves truncate, an inverse that came out slightly low would land one step down, so
    // each setting is tried.
    for (int32_t n = 0; n <= 3; ++n) EXPECT_EQ(ModeCurve(ModeCurveInverse(n)), n);
    for (int32_t n = 1; n <= 16; ++n) EXPECT_EQ(UnisonCurve(UnisonCurveInverse(n)), n);
    EXPECT_TRUE(SwitchCurve(0.5f));
    EXPECT_FALSE(SwitchCurve(0.49f));
}

TEST_F(Dsp, ClampCutoff) {
    struct Case {
        float in, out;
    };
    // NaN fails ordered comparisons, so a clamp that merely tests for too low and too high would
    // let it through; here it has to become 0.
    const Case cases[] = {{-5.0f, 0.0f},    {25000.0f, 19980.0f}, {19980.0f, 19980.0f},
                          {440.0f, 440.0f}, {0.0f, 0.0f},         {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {-1e30f, 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(ClampCutoff(c.in), c.out) << c.in;
}

}  // namespace
