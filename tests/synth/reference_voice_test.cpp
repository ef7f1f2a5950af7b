// The optimised synth voice against a straightforward frame-by-frame rendering kept here:
// the oscillator with the runtime's rtFmod and NoteToHz on every frame, one pass per frame.
// Random patches, glides and releases must give the same bits and the same end state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/device_factory.h"
#include "synth/floor.h"
#include "synth/noise.h"
#include "synth/oscillator.h"
#include "synth/pow2.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"
#include "synth/synth_instrument.h"
#include "synth/synth_voice.h"

namespace {

// Recomputes the synth's output one voice and one frame at a time, and requires the real voices to
// match it bit for bit. A reference copies the state of a live voice just after its start; both
// then render the same frames under the same patch, first a single voice, then many mixed by the
// instrument. The noise generator is shared, so its seed is reset before each side renders, and
// voices must draw from it in the same order. The last test checks the oscillator's phase wrapping
// alone against rtFmod.
double sinc(double u) {
    // Avoids 0 / 0 at the centre of the pulse, where the limit is 1.
    if (u >= -1e-7 && u <= 1e-7) return 1.0;
    // The short value of pi is part of the expected bits; more digits would change the result.
    return TableSin(3.141592 * u) / (3.141592 * u);
}

// A pulse train summed by a leaky integrator. With b at 0 one pulse per period against a steady
// downward drift makes a sawtooth; with b at 1 the drift vanishes and a second, negative pulse
// makes a rectangular wave whose width follows q.
struct ReferenceOscillator {
    double phase, integrator;
    float next(double note, double b, double q) {
        // Measured in frames: at 441 Hz half a period is 50 and the period 100.
        const double half = SampleRate * 0.5 / NoteToHz(note);
        const double period = half + half;
        // Uses the phase from before the advance on the next line; swapping the two would move the
        // second pulse by a frame.
        const double second = rtFmod(q * period + phase, period);
        phase = rtFmod(phase + 1.0, period);
        const double a = sinc(phase - half);
        const double bb = sinc(second - half);
        // For a period of 100 frames and b at 0 the drift is -0.00996 a frame, or -0.996 in all,
        // which nearly offsets a pulse of area about 1. The factor 0.998 lets the remainder fade
        // instead of piling up.
        integrator = (1.0 - b) * (-0.498 / half) + integrator * 0.998 + a - b * bb;
        return static_cast<float>(integrator);
    }
};

// A copy of a voice's state, rendered in the plainest form: one frame at a time.
struct ReferenceVoice {
    // These are the synth's own envelope and filter classes, so what is tested is the order and
    // the inputs of their calls. Only the oscillator is written anew.
    Envelope amp, cutoffEnvelope, pitchEnvelope;
    ReferenceOscillator osc[3];
    StateVariableFilter filter;
    double lfo;
    bool active, gliding;
    double glideIncrement, pitch;
    int32_t framesLeft, target, note;
    float detune, pan;

    // Copies everything that carries over from frame to frame; the parameters are read from the
    // instrument on each render.
    explicit ReferenceVoice(const SynthVoice& v)
        : amp(v.amplitude),
          cutoffEnvelope(v.filter),
          pitchEnvelope(v.pitchEnvelope),
          filter(v.filterState),
          lfo(v.lfoPhase),
          active(v.active),
          gliding(v.gliding),
          glideIncrement(v.glideIncrement),
          pitch(v.pitch),
          framesLeft(v.glideFramesLeft),
          target(v.glideTarget),
          note(v.note),
          detune(v.detune),
          pan(v.pan) {
        for (int n = 0; n < 3; ++n) osc[n] = {v.oscillators[n].phase, v.oscillators[n].integrator};
    }

    // Counts down before testing, so a glide with framesLeft at 0 lands on its target at the very
    // next frame.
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

    void release() {
        amp.release();
        cutoffEnvelope.release();
        pitchEnvelope.release();
    }

    // Adds to the buffers, so several references can be mixed into one pair. Values that depend
    // only on the patch are worked out once per call, so the parameters must stay fixed while it
    // runs.
    void render(const SynthInstrument& s, float* left, float* right, int frames) {
        const double lfoStep = s.vibratoRate / SampleRate;
        filter.setMode(s.filterMode);
        filter.setDamping(s.filterDamping);
        const float gain = VolumeCurve(s.volume) * -16.0f;
        const float l = rtSqrtF(1.0f - pan);
        const float r = rtSqrtF(pan);
        double offset[3];
        float level[3];
        for (int n = 0; n < 3; ++n) {
            // The constant is the float nearest 24.99 written out as a double, which keeps the
            // product's bits. Coarse at 0.5 gives 12.49 and so 12 semitones; at 1 it gives 24, not
            // 25.
            offset[n] = floorToward(24.989999771118164 * static_cast<double>(s.oscillators[n].coarse)) +
                        static_cast<double>(s.oscillators[n].fine);
            // Squared, so a level of 0.5 gives a gain of 0.25.
            level[n] = s.oscillators[n].level * s.oscillators[n].level;
        }
        const float noise = s.noiseLevel * s.noiseLevel;
        const float dt = static_cast<float>(1000.0 / SampleRate);
        for (int i = 0; i < frames; ++i) {
            const float e = cutoffEnvelope.level();
            filter.setFrequency(ClampCutoff(e * s.filterEnvelopeAmount * 39960.0f - e * 19980.0f + s.filterCutoff));
            // The sum is grouped as pitch envelope plus glide, then vibrato and transpose with the
            // detune added last. Another grouping may round differently, and the phase would carry
            // that difference on.
            const double p =
                static_cast<double>(pitchEnvelope.level()) * static_cast<double>(s.pitchEnvelopeAmount) + glideStep() +
                ((TableSin(lfo) * static_cast<double>(s.vibratoDepth) + static_cast<double>(s.transpose) * 24.0) +
                 static_cast<double>(detune));
            float sum = 0.0f;
            for (int n = 0; n < 3; ++n) {
                // A silent oscillator is skipped entirely, so its phase and integrator stand
                // still; the end-state comparison checks that too.
                if (!(level[n] > 0.0f)) continue;
                const float v =
                    osc[n].next(p + offset[n], s.oscillators[n].shape, s.oscillators[n].widthComplement) * level[n];
                // The first oscillator is assigned, not added to 0, because 0.0 + -0.0 gives 0.0
                // and would lose the sign of a negative zero.
                sum = n == 0 ? v : sum + v;
            }
            // Draws one number per frame, and none at all when the noise is off. An extra draw
            // would shift the sequence for each later frame and voice.
            if (noise > 0.0f) sum += NextRandom() * noise;
            // The filter runs even when the sum is 0, since its state still has to ring out.
            const float y = filter.process(sum);
            const float a = amp.level() * y * gain;
            left[i] += a * l;
            right[i] += a * r;
            amp.step(dt);
            // On the last frame the output is written and the amplitude stepped, but the vibrato
            // phase and the other two envelopes are not; the comparison of lfoPhase depends on
            // this order.
            if (amp.idle()) {
                active = false;
                return;
            }
            lfo += lfoStep;
            cutoffEnvelope.step(dt);
            pitchEnvelope.step(dt);
        }
    }
};

// A random polyphonic patch of one voice per note.
void setRandomPatch(Device* device, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 42; ++i) {
        // Envelope times kept short so releases and voice ends happen inside the run.
        const bool time = (i >= 20 && i <= 27 && i != 22 && i != 26) || (i >= 35 && i <= 38 && i != 37);
        float x = unit(random);
        if (time) x *= 0.15f;
        if (i == 40) x = 0.0f;
        // Exact zeros and ones: silent oscillators, pure shapes, the open filter.
        if (unit(random) < 0.15f) x = unit(random) < 0.5f ? 0.0f : 1.0f;
        device->setParameter(i, x);
    }
    // Set after the loop, so it replaces whatever was drawn: 0 gives one voice per note.
    device->setParameter(29, 0.0f);
}

// A fresh synth with a random patch, from a freshly filled sine table and noise seed.
SynthInstrument* newRandomSynth(std::mt19937& random) {
    fillSineTableAndResetNoise();
    // SampleRate is a global, so it is set here and not left to whatever test ran before.
    SampleRate = 44100.0;
    Device* device = DeviceFactory(1);
    setRandomPatch(device, random);
    // The cast relies on type 1 being the synth. The caller has to destroy the device.
    return static_cast<SynthInstrument*>(device);
}

TEST(ReferenceVoice, OptimisedRenderIsBitIdentical) {
    std::mt19937 random(12345);
    // Uneven sizes, so state carried from one call to the next is tested as well as long runs. The
    // starting size changes with the trial.
    const int chunks[] = {1, 37, 128, 129, 300, 1000};
    for (int trial = 0; trial < 40; ++trial) {
        SynthInstrument* synth = newRandomSynth(random);
        Device* device = synth;
        std::vector<float> scratch(1);
        float* one[2] = {scratch.data(), scratch.data()};
        device->noteOn(36 + trial, 100, 0);
        // One frame makes the instrument handle the queued note-on and start the voice; its output
        // is thrown away.
        device->process(0.0, one, one, 1);
        auto* voice = static_cast<SynthVoice*>(synth->voices[0]);
        // The glide starts before the copy, so the reference takes over its step and frame count.
        if (trial % 3 == 0) voice->glideTo(40 + trial % 20);

        ReferenceVoice reference(*voice);
        const int total = 12000;
        const int releaseAt = 2000 + 250 * (trial % 12);
        // Left fills the first half of each buffer and right the second.
        std::vector<float> a(2 * total), b(2 * total);
        // Puts the generator at a known point; the same reset before the reference makes both
        // sides draw the same noise.
        resetNoiseSeed();
        for (int start = 0, k = 0; start < total && voice->active; ++k) {
            int count = chunks[(k + trial) % 6];
            // Ends a chunk on the release frame. In trial 0 the chunks reach 1890, and the next
            // one shrinks from 300 to 110 so that the release comes at 2000.
            if (start < releaseAt && start + count > releaseAt) count = releaseAt - start;
            if (start + count > total) count = total - start;
            if (start == releaseAt) voice->release();
            float* channels[2] = {a.data() + start, a.data() + total + start};
            voice->render(0.0, channels, count);
            start += count;
        }
        resetNoiseSeed();
        reference.render(*synth, b.data(), b.data() + total, releaseAt);
        // A voice that ended before the release has nothing left to render, and its buffer stays
        // zero from there.
        if (reference.active) {
            reference.release();
            reference.render(*synth, b.data() + releaseAt, b.data() + total + releaseAt, total - releaseAt);
        }
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "trial " << trial;
        EXPECT_EQ(voice->active, reference.active) << trial;
        EXPECT_EQ(voice->pitch, reference.pitch) << trial;
        EXPECT_EQ(voice->lfoPhase, reference.lfo) << trial;
        for (int n = 0; n < 3; ++n) {
            // Exact equality in the state also catches a drift too small to have reached the
            // rounded float output.
            EXPECT_EQ(voice->oscillators[n].phase, reference.osc[n].phase) << trial;
            EXPECT_EQ(voice->oscillators[n].integrator, reference.osc[n].integrator) << trial;
        }
        device->destroy(1);
    }
}

// The instrument renders its voices side by side, four sawtooth voices of a chord in the
// lanes of vector registers; the result must be that of rendering them one after another.
// Voices start and are released at different times, so lanes are in different stages,
// some voices end inside a block and the rest go on. Every other trial is such a chord
// patch: sawtooth oscillators, no vibrato, no pitch envelope, no noise.
TEST(ReferenceVoice, VoicesRenderedTogetherMatchOneAfterAnother) {
    std::mt19937 random(777);
    const int chunks[] = {100, 1, 129, 37, 300, 128};
    for (int trial = 0; trial < 40; ++trial) {
        SynthInstrument* synth = newRandomSynth(random);
        Device* device = synth;
        if (trial % 2 == 0) {
            for (int shape : {0, 5, 10}) device->setParameter(shape, 0.0f);
            device->setParameter(15, 0.0f);  // noise
            device->setParameter(33, 0.0f);  // vibrato depth
            device->setParameter(39, 0.5f);  // pitch envelope amount 0
            // Attacks and decays of 5 to 19 ms, so every stage comes round before 9000 frames.
            for (int time : {20, 21, 24, 25}) device->setParameter(time, 0.03f + 0.01f * static_cast<float>(trial % 4));
        } else if (trial % 3 == 0) {
            device->setParameter(15, 0.0f);
        }
        // Chord trials use 4 to 12 voices and the others 2 to 8, so there are full groups of four
        // as well as groups with voices left over.
        const int voiceCount = trial % 4 == 0 ? 4 + trial % 9 : 1 + trial % 8;
        std::vector<int> startAt, releaseAt;
        // Every fourth trial a chord: its voices start and are released together.
        for (int v = 0; v < voiceCount; ++v) {
            // Outside the chords, starts fall at 0, 300, 600 or 900 and releases 700 to 3400
            // frames later. In trial 1 voice 2 starts at 900 and is released at 900 + 700 + 450 *
            // 4 = 3400.
            startAt.push_back(trial % 4 == 0 ? 0 : 300 * ((v * 3 + trial) % 4));
            releaseAt.push_back(trial % 4 == 0 ? 4000 : startAt.back() + 700 + 450 * ((v * 5 + trial) % 7));
        }
        const int total = 9000;
        std::vector<float> a(2 * total, 0.0f), b(2 * total, 0.0f);
        std::vector<ReferenceVoice> references;
        // Holds each voice's index into references, or -1 before its start. Voices may start out
        // of slot order, and the vector may move its elements as it grows, so an index is kept and
        // not a pointer.
        std::vector<int> started(static_cast<size_t>(voiceCount), -1);
        std::vector<bool> released(static_cast<size_t>(voiceCount), false);
        resetNoiseSeed();
        for (int start = 0, k = 0; start < total; ++k) {
            // Chunks are not cut at starts and releases here; an event waits for the next chunk.
            // The second pass uses the same formula, so its events fall on the same frames.
            const int count = std::min(chunks[(k + trial) % 6], total - start);
            // Each voice starts, and is released, at the first chunk from its frame on.
            for (int v = 0; v < voiceCount; ++v) {
                Voice* voice = synth->voices[v];
                if (started[v] < 0 && start >= startAt[v]) {
                    // Starting the voice directly bypasses the event queue and the allocation, so
                    // voice v stays in slot v with its own detune and pan.
                    voice->startNote(40 + 5 * v + trial % 4, 100, 0.05f * static_cast<float>(v),
                                     0.1f * static_cast<float>(v % 8));
                    started[v] = static_cast<int>(references.size());
                    // Copied between the start and the first process call, the only moment when
                    // the voice holds its starting state.
                    references.emplace_back(*static_cast<SynthVoice*>(voice));
                }
                if (started[v] >= 0 && !released[v] && start >= releaseAt[v]) {
                    voice->release();
                    released[v] = true;
                }
            }
            float* channels[2] = {a.data() + start, a.data() + total + start};
            device->process(0.0, channels, channels, count);
            start += count;
        }
        // All references exist by now, so started no longer tells when a voice comes in; this flag
        // replays the timing.
        std::vector<bool> begun(static_cast<size_t>(voiceCount), false);
        released.assign(released.size(), false);
        resetNoiseSeed();
        // The chunk loop stays outside the voice loop. Within a chunk the voices add to the buffer
        // and draw noise in slot order, and both the float sums and the random sequence depend on
        // that order.
        for (int start = 0, k = 0; start < total; ++k) {
            const int count = std::min(chunks[(k + trial) % 6], total - start);
            for (int v = 0; v < voiceCount; ++v) {
                if (!begun[v] && start >= startAt[v]) begun[v] = true;
                if (!begun[v]) continue;
                ReferenceVoice& reference = references[static_cast<size_t>(started[v])];
                if (!released[v] && start >= releaseAt[v]) {
                    reference.release();
                    released[v] = true;
                }
                // An ended reference must be skipped, because render does not test the flag itself
                // and would go on adding frames.
                if (reference.active) reference.render(*synth, b.data() + start, b.data() + total + start, count);
            }
            start += count;
        }
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "trial " << trial;
        for (int v = 0; v < voiceCount; ++v) {
            const SynthVoice& voice = *static_cast<SynthVoice*>(synth->voices[v]);
            // The index is never -1 here, as the latest start is at 900 of 9000 frames.
            const ReferenceVoice& reference = references[static_cast<size_t>(started[v])];
            EXPECT_EQ(voice.active, reference.active) << trial << " " << v;
            EXPECT_EQ(voice.lfoPhase, reference.lfo) << trial << " " << v;
            for (int n = 0; n < 3; ++n) {
                EXPECT_EQ(voice.oscillators[n].phase, reference.osc[n].phase) << trial << " " << v;
                EXPECT_EQ(voice.oscillators[n].integrator, reference.osc[n].integrator) << trial << " " << v;
            }
        }
        device->destroy(1);
    }
}

// Wrapping must give what rtFmod gives down to the last bit, since the phase feeds back into
// itself and an error would last.
TEST(ReferenceVoice, RemainderMatchesTheRuntimeAroundEveryShortcut) {
    // Values at and next to 0, the period and twice the period, where the quotient rounds.
    for (double note : {0.0, 21.5, 69.0, 100.25, 127.0}) {
        SampleRate = 44100.0;
        OscillatorPitch pitch;
        pitch.update(note, 0.5);
        const double p = pitch.period;
        const double near[] = {0.0, -0.0, p, 2.0 * p, 3.0 * p, -p};
        for (double base : near)
            for (int step = -4; step <= 4; ++step) {
                // Walks up to four representable doubles to either side of the base; only one of
                // the two inner loops runs, and 1e300 merely gives the direction.
                double a = base;
                for (int k = 0; k < step; ++k) a = std::nextafter(a, 1e300);
                for (int k = 0; k > step; --k) a = std::nextafter(a, -1e300);
                const double expected = rtFmod(a, p);
                const double got = pitch.wrap(a);
                // Compared as integers because == treats 0.0 and -0.0 as equal, while a remainder
                // keeps the sign of its operand.
                uint64_t e, g;
                std::memcpy(&e, &expected, 8);
                std::memcpy(&g, &got, 8);
                EXPECT_EQ(g, e) << note << " " << a;
            }
        // Ordinary values between the boundaries, with a negative one and one seven periods out.
        for (double a : {0.5, p * 0.5, p - 1.0, p + 0.5, 1.5 * p, 2.0 * p - 0.5, -3.0, 7.0 * p + 0.25})
            EXPECT_EQ(pitch.wrap(a), rtFmod(a, p)) << note << " " << a;
    }
}

}  // namespace
