// Rendering of a synth voice.
#include "synth/synth_voice.h"

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/floor.h"
#include "synth/noise.h"
#include "synth/synth_instrument.h"

SynthVoice::SynthVoice(SynthInstrument* owner) : owner_(owner) {
    for (Oscillator& oscillator : oscillators) oscillator.phase = static_cast<double>(NextRandom()) * 6.283184;
}

Instrument* SynthVoice::owner() { return owner_; }

namespace {

void startEnvelope(Envelope& envelope, const EnvelopeSettings& settings) {
    envelope.attackTime = settings.attack;
    envelope.decayTime = settings.decay;
    envelope.sustainLevel = settings.sustain;
    envelope.releaseTime = settings.release;
    envelope.trigger();
}

}  // namespace

// The velocity is not used: every note sounds at the same level.
void SynthVoice::startNote(int newNote, int velocity, float newDetune, float newPan) {
    Voice::startNote(newNote, velocity, newDetune, newPan);
    startEnvelope(amplitude, owner_->amplitudeEnvelope);
    startEnvelope(filter, owner_->filterEnvelope);
    startEnvelope(pitchEnvelope, owner_->pitchEnvelope);
}

void SynthVoice::release() {
    amplitude.release();
    filter.release();
    pitchEnvelope.release();
}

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
    float levels[3];
    for (int n = 0; n < 3; ++n) {
        const OscillatorSettings& settings = patch.oscillators[n];
        offsets[n] =
            floorToward(24.989999771118164 * static_cast<double>(settings.coarse)) + static_cast<double>(settings.fine);
        levels[n] = settings.level * settings.level;
    }
    const float noise = patch.noiseLevel * patch.noiseLevel;
    const float dt = frameMilliseconds();
    auto sound = [&](int n, double at) {
        const OscillatorSettings& settings = patch.oscillators[n];
        return oscillators[n].next(at, settings.shape, settings.widthComplement);
    };

    for (int i = 0; i < frames; ++i) {
        const float e = filter.level();
        filterState.setFrequency(
            ClampCutoff(e * patch.filterEnvelopeAmount * 39960.0f - e * 19980.0f + patch.filterCutoff));

        // Every term widened to double before the arithmetic.
        const double p = static_cast<double>(pitchEnvelope.level()) * static_cast<double>(patch.pitchEnvelopeAmount) +
                         advanceGlide() +
                         (TableSin(lfoPhase) * static_cast<double>(patch.vibratoDepth) +
                          static_cast<double>(patch.transpose) * 24.0 + static_cast<double>(detune));

        // A silent oscillator is not advanced, and noise is drawn only when it sounds.
        float s = 0.0f;
        if (levels[0] > 0.0f) s = sound(0, p + offsets[0]) * levels[0];
        if (levels[1] > 0.0f) s += sound(1, p + offsets[1]) * levels[1];
        if (levels[2] > 0.0f) s += sound(2, p + offsets[2]) * levels[2];
        if (noise > 0.0f) s += NextRandom() * noise;

        const float y = filterState.process(s);
        const float a = amplitude.level() * y * gain;
        out[0][i] += a * left;
        out[1][i] += a * right;

        amplitude.step(dt);
        if (amplitude.idle()) {
            active = false;
            return;
        }
        lfoPhase += lfoStep;
        filter.step(dt);
        pitchEnvelope.step(dt);
    }
}
