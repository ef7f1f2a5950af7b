// Rendering of a synth voice.
#include "synth/synth_voice.h"

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/floor.h"
#include "synth/noise.h"
#include "synth/synth_instrument.h"

SynthVoice::SynthVoice(SynthInstrument* owner) : owner_(owner) {
    for (Oscillator& oscillator : oscillators) oscillator.phase = static_cast<double>(NextRandom()) * 6.283184;
    for (OscillatorPitch& held : oscillatorPitches) {
        held = OscillatorPitch{};
        held.note = OscillatorPitch::kUnset;
    }
}

Instrument* SynthVoice::owner() { return owner_; }

// The velocity is not used: every note sounds at the same level.
void SynthVoice::startNote(int newNote, int velocity, float newDetune, float newPan) {
    Voice::startNote(newNote, velocity, newDetune, newPan);
    amplitude.settings = owner_->amplitudeEnvelope;
    filter.settings = owner_->filterEnvelope;
    pitchEnvelope.settings = owner_->pitchEnvelope;
    amplitude.trigger();
    filter.trigger();
    pitchEnvelope.trigger();
}

void SynthVoice::release() {
    amplitude.release();
    filter.release();
    pitchEnvelope.release();
}

// Per-call constants are computed once, and the frames are worked through in blocks of
// three passes: the envelopes and the pitch, then each oscillator over the block, then the
// filter and the output. The arithmetic per frame and its order are those of one pass
// frame by frame; apart, the oscillators' work on neighbouring frames can overlap. The
// amplitude envelope is stepped first, so no frame past the voice's end is computed and
// the noise generator is drawn exactly once per rendered frame.
void SynthVoice::render(double, float* const* out, int frames) {
    const SynthInstrument& patch = *owner_;
    const double lfoStep = patch.vibratoRate / SampleRate;
    filterState.setMode(patch.filterMode);
    filterState.setDamping(patch.filterDamping);
    // The output is inverted and scaled by -2.56 v^2.
    const float gain = VolumeCurve(patch.volume) * -16.0f;
    const float left = rtSqrtF(1.0f - pan);
    const float right = rtSqrtF(pan);
    double offsets[3];
    double shapes[3];
    double widthComplements[3];
    float levels[3];
    for (int n = 0; n < 3; ++n) {
        const OscillatorSettings& settings = patch.oscillators[n];
        offsets[n] =
            floorToward(24.989999771118164 * static_cast<double>(settings.coarse)) + static_cast<double>(settings.fine);
        shapes[n] = settings.shape;
        widthComplements[n] = settings.widthComplement;
        levels[n] = settings.level * settings.level;
    }
    const float noise = patch.noiseLevel * patch.noiseLevel;
    const float dt = frameMilliseconds();
    const float envelopeAmount = patch.filterEnvelopeAmount;
    const float baseCutoff = patch.filterCutoff;
    const double pitchAmount = patch.pitchEnvelopeAmount;
    const double vibratoDepth = patch.vibratoDepth;
    const double transposed = static_cast<double>(patch.transpose) * 24.0;
    const double detuned = detune;
    // Without vibrato its term is a zero of either sign, which changes no note: the table
    // sine is skipped.
    const bool vibrato = vibratoDepth != 0.0;
    const double unmodulated = transposed + detuned;

    Envelope amp = amplitude;
    Envelope cutoffEnvelope = filter;
    Envelope pitchEnv = pitchEnvelope;
    StateVariableFilter svf = filterState;
    Oscillator osc[3] = {oscillators[0], oscillators[1], oscillators[2]};
    double lfo = lfoPhase;
    float* outLeft = out[0];
    float* outRight = out[1];

    constexpr int kBlock = 128;
    float ampLevels[kBlock];
    float cutoffs[kBlock];
    double notes[kBlock];
    float sum[kBlock];
    OscillatorPitch moving[kBlock];
    bool ended = false;
    for (int start = 0; start < frames && !ended; start += kBlock) {
        int count = frames - start < kBlock ? frames - start : kBlock;

        for (int i = 0; i < count; ++i) {
            const float e = cutoffEnvelope.level();
            cutoffs[i] = ClampCutoff(e * envelopeAmount * 39960.0f - e * 19980.0f + baseCutoff);
            // Every term widened to double before the arithmetic.
            notes[i] = static_cast<double>(pitchEnv.level()) * pitchAmount + advanceGlide() +
                       (vibrato ? TableSin(lfo) * vibratoDepth + transposed + detuned : unmodulated);
            ampLevels[i] = amp.level();
            amp.step(dt);
            if (amp.idle()) {
                count = i + 1;
                ended = true;
                break;
            }
            lfo += lfoStep;
            cutoffEnvelope.step(dt);
            pitchEnv.step(dt);
        }

        // The sum starts at 0 and takes oscillator 1's value as it is. A silent oscillator
        // is not advanced, and noise is drawn only when it sounds.
        for (int i = 0; i < count; ++i) sum[i] = 0.0f;
        bool steady = true;
        for (int i = 1; i < count; ++i) steady = steady && notes[i] == notes[0];
        for (int n = 0; n < 3; ++n) {
            if (!(levels[n] > 0.0f)) continue;
            Oscillator o = osc[n];
            OscillatorPitch held = oscillatorPitches[n];
            if (!held.madeFor(widthComplements[n])) held.note = OscillatorPitch::kUnset;
            const double shape = shapes[n];
            const double offset = offsets[n];
            const float level = levels[n];
            if (steady) {
                const double at = notes[0] + offset;
                if (!(at == held.note)) held.update(at, widthComplements[n]);
                for (int i = 0; i < count; ++i) {
                    const float v = o.next(held, shape) * level;
                    sum[i] = n == 0 ? v : sum[i] + v;
                }
            } else {
                // The pitch values of every frame first: they depend on no earlier frame, so
                // their long arithmetic overlaps instead of delaying the oscillator.
                for (int i = 0; i < count; ++i) {
                    const double at = notes[i] + offset;
                    if (!(at == held.note)) held.update(at, widthComplements[n]);
                    moving[i] = held;
                }
                for (int i = 0; i < count; ++i) {
                    const float v = o.next(moving[i], shape) * level;
                    sum[i] = n == 0 ? v : sum[i] + v;
                }
            }
            osc[n] = o;
            oscillatorPitches[n] = held;
        }
        if (noise > 0.0f)
            for (int i = 0; i < count; ++i) sum[i] += NextRandom() * noise;

        for (int i = 0; i < count; ++i) {
            svf.setFrequency(cutoffs[i]);
            const float a = ampLevels[i] * svf.process(sum[i]) * gain;
            outLeft[start + i] += a * left;
            outRight[start + i] += a * right;
        }
    }

    if (ended) active = false;
    amplitude = amp;
    filter = cutoffEnvelope;
    pitchEnvelope = pitchEnv;
    filterState = svf;
    for (int n = 0; n < 3; ++n) oscillators[n] = osc[n];
    lfoPhase = lfo;
}
