// The sampler voice against a plain frame-by-frame rendering kept here, with the playback
// rate formed on every frame and the loops wrapped by repeated steps. Random patches,
// glides, loops, directions and releases must give the same bits and the same end state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render_fixture.h"
#include "runtime/math.h"
#include "sampler_fixture.h"
#include "synth/curves.h"
#include "synth/floor.h"
#include "synth/pow2.h"

namespace {

// Renders one sampler voice frame by frame and checks the real voice against it bit for bit. The
// test starts a note on a sampler with a random patch, copies the live voice into the reference,
// then lets the voice render in uneven chunks while the reference renders the same frames in at
// most two calls, split at the release. Both read the same Sampler parameters and sample data, so
// neither may change during a trial. Output and end state are compared afterwards.
struct ReferenceSamplerVoice {
    // Envelopes and filter are copies of the real classes, so the comparison covers how they are
    // driven and in what order, not their own arithmetic.
    Envelope amp, cutoffEnvelope;
    StateVariableFilter filter;
    bool active, gliding, playing, backwards;
    double glideIncrement, pitch, position, increment;
    int32_t framesLeft, target, note;
    float detune, pan, velocityGain;
    // Borrowed from the voice's playback, so the reference must not be rendered after the device
    // is destroyed.
    const float* data;
    int32_t length;

    // Takes the state as it is at this moment; the copy has to be made after the note and any
    // glide have begun and before the voice renders the compared frames.
    explicit ReferenceSamplerVoice(const SamplerVoice& v)
        : amp(v.amplitude),
          cutoffEnvelope(v.filter),
          filter(v.filterState),
          active(v.active),
          gliding(v.gliding),
          playing(v.playback.playing),
          backwards(v.playback.backwards),
          glideIncrement(v.glideIncrement),
          pitch(v.pitch),
          position(v.playback.position),
          increment(v.playback.increment),
          framesLeft(v.glideFramesLeft),
          target(v.glideTarget),
          note(v.note),
          detune(v.detune),
          pan(v.pan),
          velocityGain(v.velocityGain),
          data(v.playback.data),
          length(v.playback.length) {}

    // With framesLeft at 2, two calls add the increment and the third lands on the target. Setting
    // the pitch to the target there drops the rounding error gathered on the way.
    double glideStep() {
        if (!gliding) return pitch;
        framesLeft -= 1;
        pitch += glideIncrement;
        if (framesLeft < 0) {
            note = target;
            gliding = false;
            pitch = target;
        }
        return pitch;
    }

    // Adds into the buffers and returns as soon as the voice ends, leaving the remaining frames as
    // they were.
    void render(const Sampler& s, float* left, float* right, int frames) {
        filter.setMode(s.filterMode);
        filter.setDamping(s.filterDamping);
        const float lz = static_cast<float>(length);
        int32_t loopStart = static_cast<int32_t>(lz * s.loopStart);
        int32_t loopLength = static_cast<int32_t>(lz * s.loopLength);
        // A length of 0 would keep the wrapping loops below from ever moving the position.
        if (loopLength < 1) loopLength = 1;
        if (loopStart >= length) loopStart = length - 1;
        int32_t loopEnd = loopStart + loopLength;
        // A loop running past the data is shortened, not moved: with 1000 frames, a start of 0.75
        // and a length of 0.5 give 750 to 1250, cut to 750 to 1000 with length 250.
        if (loopEnd > length) {
            loopEnd = length;
            loopLength = length - loopStart;
        }
        const float gain = VolumeCurve(s.volume);
        // The squares of the two gains add up to 1, so panning keeps the power; 0.5 gives about
        // 0.707 on each side.
        const float l = rtSqrtF(1.0f - pan);
        const float r = rtSqrtF(pan);
        const float dt = static_cast<float>(1000.0 / SampleRate);
        for (int i = 0; i < frames; ++i) {
            // Pitch 61 with no detune or fine tune and coarse at 0.5 gives 0 semitones and a rate
            // of 1; pitch 73 gives a rate of 2. The grouping of the additions decides the
            // rounding, so it is part of the result.
            const double semitones = (((glideStep() + static_cast<double>(detune)) + 2.0 * s.fineTune) - 61.0) +
                                     floorToward(static_cast<double>(24.0f * s.coarseTune - 12.0f));
            increment = Pow2(semitones / 12.0);
            // The rate is formed anew on each frame and comes out positive, so the direction lasts
            // only through this flag.
            if (backwards) increment = -increment;
            const float e = cutoffEnvelope.level();
            // An envelope amount of 0.5 cancels out; 1 raises the cutoff by up to 19980 and 0
            // lowers it by as much.
            filter.setFrequency(ClampCutoff(e * s.filterEnvelopeAmount * 39960.0f - e * 19980.0f + s.filterCutoff));

            const double ip = floorToward(position);
            const double frac = position - ip;
            const int32_t index = static_cast<int32_t>(ip);
            float v = 0.0f;
            // Leaving the data at either end stops the voice, also when playing backwards.
            if (index < 0 || index >= length) {
                playing = false;
            } else {
                if (s.interpolation == 0) {
                    v = data[index];
                } else if (s.interpolation == 1) {
                    int32_t next = index + 1;
                    // In a forward loop the last frame blends into the first: with a loop of 750
                    // to 1000, index 999 is mixed with 750. Elsewhere a neighbour past the data
                    // counts as 0.
                    if (s.loopMode == 1 && next == loopEnd) next = loopStart;
                    const double b = next < length ? static_cast<double>(data[next]) : 0.0;
                    v = static_cast<float>((1.0 - frac) * static_cast<double>(data[index]) + frac * b);
                }
                position += increment;
                // Only the end the playback is heading for is tested, so a start before the loop
                // plays up to it first. A fast rate may need several steps: in a loop of 100 to
                // 104, position 109.5 goes to 105.5, then 101.5.
                if (s.loopMode == 1) {
                    if (increment > 0.0) {
                        while (position >= loopEnd) position -= loopLength;
                    } else {
                        while (position < loopStart) position += loopLength;
                    }
                } else if (s.loopMode == 2) {
                    // The turn drops the fraction and puts the position on the loop's last or
                    // first frame. The flag must flip along with the increment, or the next frame
                    // would go on in the old direction.
                    if (increment > 0.0 && position >= loopEnd) {
                        position = loopEnd - 1;
                        backwards = !backwards;
                        increment = -increment;
                    } else if (increment < 0.0 && position < loopStart) {
                        position = loopStart;
                        backwards = !backwards;
                        increment = -increment;
                    }
                }
            }
            // Nothing is written for this frame, yet the glide has already stepped, which the
            // comparison of the end pitch would show.
            if (!playing) {
                active = false;
                return;
            }
            // Float products depend on their grouping, so the two gains are multiplied together
            // first.
            const float a = (amp.level() * filter.process(v)) * (gain * velocityGain);
            left[i] += a * l;
            right[i] += a * r;
            cutoffEnvelope.step(dt);
            amp.step(dt);
            // Tested after the step, so the frame on which the envelope runs out is still heard.
            if (amp.idle()) {
                active = false;
                return;
            }
        }
    }
};

TEST(ReferenceSampler, VoiceRenderIsBitIdentical) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> sample(7000);
    for (float& v : sample) v = unit(random) * 2.0f - 1.0f;
    const int chunks[] = {1, 37, 100, 128, 300, 1000};
    using P = Sampler::Parameter;
    int compared = 0, sounding = 0;
    for (int trial = 0; trial < 60; ++trial) {
        Device* device = makeDevice(kSamplerType, {});
        auto* sampler = static_cast<Sampler*>(device);
        // Lengths run from 500 to 6400 frames, so the loop points fall differently in each trial.
        holdSample(sampler, std::vector<float>(sample.begin(), sample.begin() + 500 + 100 * trial));
        for (int i = 0; i < Sampler::kParameterCount; ++i) {
            float x = unit(random);
            // Envelope times kept short so releases and voice ends happen inside the run.
            if (i == P::kAmpAttack || i == P::kAmpDecay || i == P::kAmpRelease || i == P::kFilterEnvAttack ||
                i == P::kFilterEnvDecay || i == P::kFilterEnvRelease)
                x *= 0.15f;
            // Exact ends of the range are rare in random draws but select special cases, so about
            // 15 in 100 values are forced to 0 or 1, times included.
            if (unit(random) < 0.15f) x = unit(random) < 0.5f ? 0.0f : 1.0f;
            // Voice mode and unison count keep their defaults, so that the one note sounds through
            // voices[0]. Their values are still drawn.
            if (i != P::kVoiceMode && i != P::kUnisonCount) device->setParameter(i, x);
        }
        // Replaces the random choice so that the three loop modes come round equally, and each of
        // them meets both interpolations.
        device->setParameter(P::kLoopMode, static_cast<float>(trial % 3) * 0.5f);
        device->setParameter(P::kInterpolation, trial % 4 == 0 ? 0.0f : 1.0f);
        std::vector<float> scratch(1);
        float* one[2] = {scratch.data(), scratch.data()};
        device->noteOn(40 + trial % 40, 1 + trial * 2, 0);
        // The note-on waits in a queue until a process call; one frame is enough to start the
        // voice.
        device->process(0.0, one, one, 1);
        auto* voice = static_cast<SamplerVoice*>(sampler->voices[0]);
        if (!voice->active) {
            device->destroy(1);
            continue;
        }
        // Begun before the copy, so both sides start from the same glide.
        if (trial % 3 == 0) voice->glideTo(30 + trial % 50);

        ReferenceSamplerVoice reference(*voice);
        const int total = 12000;
        const int releaseAt = 1000 + 300 * (trial % 12);
        std::vector<float> a(2 * total), b(2 * total);
        for (int start = 0, k = 0; start < total && voice->active; ++k) {
            int count = chunks[(k + trial) % 6];
            // Cuts the chunk so that the release falls exactly on its frame. In trial 0 the first
            // five chunks reach 566, and the sixth shrinks from 1000 to 434 to stop at 1000.
            if (start < releaseAt && start + count > releaseAt) count = releaseAt - start;
            if (start + count > total) count = total - start;
            if (start == releaseAt) voice->release();
            float* channels[2] = {a.data() + start, a.data() + total + start};
            voice->render(0.0, channels, count);
            start += count;
        }
        reference.render(*sampler, b.data(), b.data() + total, releaseAt);
        if (reference.active) {
            reference.amp.release();
            reference.cutoffEnvelope.release();
            reference.render(*sampler, b.data() + releaseAt, b.data() + total + releaseAt, total - releaseAt);
        }
        // Compares bits, so even 0.0 against -0.0 fails. Frames after the voice's end stay zero in
        // both buffers.
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "trial " << trial;
        compared += 1;
        for (float v : a) {
            if (v == 0.0f) continue;
            sounding += 1;
            break;
        }
        EXPECT_EQ(voice->active, reference.active) << trial;
        EXPECT_EQ(voice->pitch, reference.pitch) << trial;
        EXPECT_EQ(voice->playback.position, reference.position) << trial;
        EXPECT_EQ(voice->playback.backwards, reference.backwards) << trial;
        device->destroy(1);
    }
    // Most patches start and sound; a few end at once (a start past the sample's end).
    EXPECT_GT(compared, 45);
    // Without these floors the test could pass by skipping trials or comparing silence.
    EXPECT_GT(sounding, 40);
}

}  // namespace
