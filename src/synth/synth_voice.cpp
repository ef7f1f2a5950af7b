// Rendering of synth voices, one at a time or several of one instrument side by side (the
// lanes for four voices of a chord are in synth_voice_lanes.cpp).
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

SynthVoice::OscillatorSetup::OscillatorSetup(const SynthInstrument& patch) {
    for (int n = 0; n < 3; ++n) {
        const OscillatorSettings& settings = patch.oscillators[n];
        offsets[n] =
            floorToward(24.989999771118164 * static_cast<double>(settings.coarse)) + static_cast<double>(settings.fine);
        shapes[n] = settings.shape;
        widthComplements[n] = settings.widthComplement;
        levels[n] = settings.level * settings.level;
    }
}

// The source half of a block: the envelopes and the pitch, then each oscillator over the
// block. The arithmetic per frame and its order are those of one pass frame by frame;
// apart, the oscillators' work on neighbouring frames can overlap. The amplitude envelope
// is stepped first, so no frame past the voice's end is computed and the noise generator
// is drawn exactly once per rendered frame.
int SynthVoice::renderSource(int frames, Block& block) {
    const SynthInstrument& patch = *owner_;
    const double lfoStep = patch.vibratoRate / SampleRate;
    filterState.setMode(patch.filterMode);
    filterState.setDamping(patch.filterDamping);
    // The output is inverted and scaled by -2.56 v^2.
    block.gain = VolumeCurve(patch.volume) * -16.0f;
    block.left = rtSqrtF(1.0f - pan);
    block.right = rtSqrtF(pan);
    const OscillatorSetup setup(patch);
    const double* offsets = setup.offsets;
    const double* shapes = setup.shapes;
    const double* widthComplements = setup.widthComplements;
    const float* levels = setup.levels;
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
    double lfo = lfoPhase;
    double notes[kBlock];
    OscillatorPitch moving[kBlock];
    int count = frames < kBlock ? frames : kBlock;
    for (int i = 0; i < count; ++i) {
        block.cutoffs[i] = EnvelopedCutoff(cutoffEnvelope.level(), envelopeAmount, baseCutoff);
        // Every term widened to double before the arithmetic.
        notes[i] = static_cast<double>(pitchEnv.level()) * pitchAmount + advanceGlide() +
                   (vibrato ? TableSin(lfo) * vibratoDepth + transposed + detuned : unmodulated);
        block.ampLevels[i] = amp.level();
        amp.step(dt);
        if (amp.idle()) {
            count = i + 1;
            active = false;
            break;
        }
        lfo += lfoStep;
        cutoffEnvelope.step(dt);
        pitchEnv.step(dt);
    }
    amplitude = amp;
    filter = cutoffEnvelope;
    pitchEnvelope = pitchEnv;
    lfoPhase = lfo;

    // The sum starts at 0 and takes oscillator 1's value as it is. A silent oscillator is
    // not advanced, and noise is drawn only when it sounds.
    float* sum = block.sum;
    for (int i = 0; i < count; ++i) sum[i] = 0.0f;
    bool steady = true;
    for (int i = 1; i < count; ++i) steady = steady && notes[i] == notes[0];
    for (int n = 0; n < 3; ++n) {
        if (!(levels[n] > 0.0f)) continue;
        Oscillator o = oscillators[n];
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
        oscillators[n] = o;
        oscillatorPitches[n] = held;
    }
    if (noise > 0.0f)
        for (int i = 0; i < count; ++i) sum[i] += NextRandom() * noise;

    // A moving cutoff needs a coefficient every frame: they are worked out here, two at a
    // time, off the filter's chain.
    bool sweeping = false;
    for (int i = 1; i < count; ++i) sweeping = sweeping || block.cutoffs[i] != block.cutoffs[0];
    if (sweeping) {
        StateVariableFilter::coefficientsFor(block.cutoffs, block.coefficients, count);
        block.coefficientStep = 1;
    } else {
        block.coefficients[0] = StateVariableFilter::coefficientFor(block.cutoffs[0]);
        block.coefficientStep = 0;
    }
    return count;
}

namespace {

// The filter half of a block for N voices of equal count, frame by frame with the voices
// side by side: each filter's chain of dependent arithmetic is long, and N of them overlap.
// Each voice's arithmetic and the order of the additions into the output (voice by voice
// within a frame) are those of rendering the voices one after the other.
template <int N>
void filterBlocks(SynthVoice* const* voices, const SynthVoice::Block* blocks, int count, float* left, float* right) {
    StateVariableFilter filters[N];
    for (int v = 0; v < N; ++v) filters[v] = voices[v]->filterState;
    for (int i = 0; i < count; ++i)
#pragma GCC unroll 4
        for (int v = 0; v < N; ++v) {
            const SynthVoice::Block& block = blocks[v];
            filters[v].setFrequency(block.cutoffs[i], block.coefficients[i * block.coefficientStep]);
            const float a = block.ampLevels[i] * filters[v].process(block.sum[i]) * block.gain;
            left[i] += a * block.left;
            right[i] += a * block.right;
        }
    for (int v = 0; v < N; ++v) voices[v]->filterState = filters[v];
}

}  // namespace

void SynthVoice::renderTogether(SynthVoice* const* voices, int voiceCount, float* const* out, int frames) {
    SynthVoice* going[kGroupSize];
    int goingCount = voiceCount;
    for (int v = 0; v < voiceCount; ++v) going[v] = voices[v];
    Block blocks[kGroupSize];
    int counts[kGroupSize];
    for (int start = 0; start < frames && goingCount > 0; start += kBlock) {
        float* left = out[0] + start;
        float* right = out[1] + start;
        const int want = frames - start < kBlock ? frames - start : kBlock;
        if (goingCount == 4 && renderFourInLanes(going, want, left, right)) continue;
        bool even = true;
        for (int v = 0; v < goingCount; ++v) {
            counts[v] = going[v]->renderSource(want, blocks[v]);
            even = even && counts[v] == want;
        }
        if (!even) {
            // A voice ended inside the block: each filters on its own, which keeps the
            // order of the additions into every frame.
            for (int v = 0; v < goingCount; ++v) filterBlocks<1>(&going[v], &blocks[v], counts[v], left, right);
        } else if (goingCount == 4) {
            filterBlocks<4>(going, blocks, want, left, right);
        } else if (goingCount == 3) {
            filterBlocks<3>(going, blocks, want, left, right);
        } else if (goingCount == 2) {
            filterBlocks<2>(going, blocks, want, left, right);
        } else {
            filterBlocks<1>(going, blocks, want, left, right);
        }
        int kept = 0;
        for (int v = 0; v < goingCount; ++v)
            if (going[v]->active) going[kept++] = going[v];
        goingCount = kept;
    }
}

void SynthVoice::render(double, float* const* out, int frames) {
    SynthVoice* self = this;
    renderTogether(&self, 1, out, frames);
}
