// Rendering of a sampler voice.
#include "synth/sampler_voice.h"

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/floor.h"
#include "synth/pow2.h"
#include "synth/sampler.h"

Instrument* SamplerVoice::owner() { return owner_; }

// Taken at every note start and again at every render call, so loop and interpolation
// changes reach sounding notes; start and reverse matter only at the next note.
void SamplerVoice::takeSettings() {
    const Sampler& patch = *owner_;
    playback.startPosition = patch.startPosition;
    playback.loopStartFraction = patch.loopStart;
    playback.loopLengthFraction = patch.loopLength;
    playback.loopMode = patch.loopMode;
    playback.interpolation = patch.interpolation;
    playback.reverse = patch.reverse;
}

void SamplerVoice::startNote(int newNote, int velocity, float newDetune, float newPan) {
    Voice::startNote(newNote, velocity, newDetune, newPan);
    const Sampler& patch = *owner_;
    amplitude.settings = patch.amplitudeEnvelope;
    amplitude.trigger();
    filter.settings = patch.filterEnvelope;
    filter.trigger();
    playback.data = patch.sample != nullptr ? patch.sample->samples : nullptr;
    playback.length = patch.sample != nullptr ? patch.sample->sampleCount : 0;
    takeSettings();
    playback.backwards = patch.reverse;
    playback.playing = true;
    // In double throughout: the start is widened before 1 - start is formed.
    const double last = static_cast<double>(playback.length - 1);
    const double start = playback.startPosition;
    playback.position = playback.reverse ? last * (1.0 - start) : last * start;
    velocityGain = static_cast<float>(velocity) * 0.0078125f;
}

void SamplerVoice::release() {
    amplitude.release();
    filter.release();
}

// Per-call values are computed once. Without a glide the rate holds for the whole call, so
// its power of two is formed once; the per-frame sum and division would give the same bits.
void SamplerVoice::render(double, float* const* out, int frames) {
    const Sampler& patch = *owner_;
    filterState.setMode(patch.filterMode);
    filterState.setDamping(patch.filterDamping);
    takeSettings();
    playback.deriveLoopPoints();
    const float gain = VolumeCurve(patch.volume) * velocityGain;
    const float left = rtSqrtF(1.0f - pan);
    const float right = rtSqrtF(pan);
    const float dt = frameMilliseconds();
    const float envelopeAmount = patch.filterEnvelopeAmount;
    const float baseCutoff = patch.filterCutoff;
    // Semitones from note 60 at coarse and fine 0.5, summed left to right in double.
    const double detuned = detune;
    const double fine = 2.0 * static_cast<double>(patch.fineTune);
    const double coarse = floorToward(static_cast<double>(24.0f * patch.coarseTune - 12.0f));
    auto rateAt = [&](double pitchNow) { return Pow2((((pitchNow + detuned) + fine) - 61.0 + coarse) / 12.0); };
    const bool steady = !gliding;
    const double steadyRate = steady ? rateAt(pitch) : 0.0;

    Envelope amp = amplitude;
    Envelope cutoffEnvelope = filter;
    StateVariableFilter svf = filterState;
    SamplePlayback head = playback;
    float* outLeft = out[0];
    float* outRight = out[1];
    for (int i = 0; i < frames; ++i) {
        const double rate = steady ? steadyRate : rateAt(advanceGlide());
        head.increment = head.backwards ? -rate : rate;
        svf.setFrequency(EnvelopedCutoff(cutoffEnvelope.level(), envelopeAmount, baseCutoff));
        const float s = head.fetch();
        if (!head.playing) {
            active = false;
            break;
        }
        const float a = (amp.level() * svf.process(s)) * gain;
        outLeft[i] += a * left;
        outRight[i] += a * right;
        cutoffEnvelope.step(dt);
        amp.step(dt);
        if (amp.idle()) {
            active = false;
            break;
        }
    }
    amplitude = amp;
    filter = cutoffEnvelope;
    filterState = svf;
    playback = head;
}
