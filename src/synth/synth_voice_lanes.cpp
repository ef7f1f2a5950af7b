// Four voices of one synth instrument in the lanes of SSE2 registers, for the common case of
// a chord of sawtooth voices whose pitch holds still through the block. Every lane does the
// arithmetic a voice does alone, in the same order and precision: float lanes for the
// envelopes and the filter, pairs of double lanes for the oscillators; where a voice's
// stage differs, each lane's own result is selected. Rare turns (a remainder past twice
// the period, a zero sum) are worked out lane by lane as the single voice does. The envelope
// levels and stage steps, the sawtooth's frame, the filter's frame and the enveloped cutoff
// are the voice's own templates, taken over Float4 and Double2; a target without SSE2
// renders each voice alone.
#include <bit>
#include <cstdint>

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/float_lanes.h"
#include "synth/oscillator.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"
#include "synth/synth_instrument.h"
#include "synth/synth_voice.h"

#if VEXLIT_SSE2

namespace {

// The integer comparison's bits are reinterpreted, not converted: a matching lane becomes all
// ones, which is NaN if read as a float, so the result serves only as a mask.
[[gnu::always_inline]] inline __m128 stageIs(__m128i stage, int32_t which) {
    return _mm_castsi128_ps(_mm_cmpeq_epi32(stage, _mm_set1_epi32(which)));
}

// The envelopes of the four voices, lane v from voice v.
struct EnvelopeLanes {
    // Kept as integers because step() moves a lane on by subtracting a comparison mask from it.
    __m128i stage;
    __m128 elapsed, attack, decay, sustain, release, releaseLevel;

    // The set intrinsics take the highest lane first, hence e[3] leads and voice 0 lands in lane
    // 0. The settings are loaded per voice because each envelope copied its own at startNote, so
    // voices of one instrument may hold different times.
    explicit EnvelopeLanes(Envelope* const* e)
        : stage(_mm_set_epi32(e[3]->stage, e[2]->stage, e[1]->stage, e[0]->stage)),
          elapsed(_mm_set_ps(e[3]->elapsed, e[2]->elapsed, e[1]->elapsed, e[0]->elapsed)),
          attack(
              _mm_set_ps(e[3]->settings.attack, e[2]->settings.attack, e[1]->settings.attack, e[0]->settings.attack)),
          decay(_mm_set_ps(e[3]->settings.decay, e[2]->settings.decay, e[1]->settings.decay, e[0]->settings.decay)),
          sustain(_mm_set_ps(e[3]->settings.sustain, e[2]->settings.sustain, e[1]->settings.sustain,
                             e[0]->settings.sustain)),
          release(_mm_set_ps(e[3]->settings.release, e[2]->settings.release, e[1]->settings.release,
                             e[0]->settings.release)),
          releaseLevel(_mm_set_ps(e[3]->releaseLevel, e[2]->releaseLevel, e[1]->releaseLevel, e[0]->releaseLevel)) {}

    // Only the stage and its elapsed time go back, since stepping changes nothing else. The next
    // block, in lanes or not, continues from these two values.
    void store(Envelope* const* e) const {
        alignas(16) int32_t stages[4];
        alignas(16) float times[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(stages), stage);
        _mm_store_ps(times, elapsed);
        for (int v = 0; v < 4; ++v) {
            e[v]->stage = stages[v];
            e[v]->elapsed = times[v];
        }
    }

    // The length of the stage each lane is in (1 where the stage has none).
    [[gnu::always_inline]] __m128 stageLength(__m128 inAttack, __m128 inDecay, __m128 inRelease) const {
        // The 1 gives sustaining and idle lanes a harmless divisor; mixedLevel() discards their
        // quotient and mixedStep() masks out their comparison.
        return select(inAttack, attack, select(inDecay, decay, select(inRelease, release, _mm_set1_ps(1.0f))));
    }

    // The stage all four lanes are in, or -1 when they differ (a chord's voices usually
    // started together and go through their stages in step).
    [[gnu::always_inline]] int32_t sharedStage() const {
        const int32_t first = _mm_cvtsi128_si32(stage);
        // The byte mask has four bits per lane, so 0xffff means all four match lane 0. If only
        // lane 2 differs the mask is 0xf0ff and the result is -1, which sends level() and step()
        // to their mixed forms.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(stage, _mm_set1_epi32(first))) == 0xffff ? first : -1;
    }

    [[gnu::always_inline]] __m128 level() const {
        switch (sharedStage()) {
            case Envelope::kAttack: return _mm_div_ps(elapsed, attack);
            case Envelope::kDecay: return DecayLevel(Float4(_mm_div_ps(elapsed, decay)), Float4(sustain)).v;
            case Envelope::kSustain: return sustain;
            case Envelope::kRelease: return ReleaseLevel(Float4(_mm_div_ps(elapsed, release)), Float4(releaseLevel)).v;
            case Envelope::kIdle: return _mm_setzero_ps();
            default: return mixedLevel();
        }
    }

    [[gnu::always_inline]] __m128 mixedLevel() const {
        const __m128 inAttack = stageIs(stage, Envelope::kAttack);
        const __m128 inDecay = stageIs(stage, Envelope::kDecay);
        const __m128 inSustain = stageIs(stage, Envelope::kSustain);
        const __m128 inRelease = stageIs(stage, Envelope::kRelease);
        const __m128 q = _mm_div_ps(elapsed, stageLength(inAttack, inDecay, inRelease));
        const __m128 decayLevel = DecayLevel(Float4(q), Float4(sustain)).v;
        const __m128 releaseLevelNow = ReleaseLevel(Float4(q), Float4(releaseLevel)).v;
        return select(inAttack, q,
                      select(inDecay, decayLevel,
                             select(inSustain, sustain, select(inRelease, releaseLevelNow, _mm_setzero_ps()))));
    }

    // The voice's own stage step in every lane, where all four share the stage.
    [[gnu::always_inline]] void step(__m128 dt) {
        switch (sharedStage()) {
            case Envelope::kAttack: return stepIn(attack, dt, true);
            case Envelope::kDecay: return stepIn(decay, dt, false);
            case Envelope::kRelease: return stepIn(release, dt, false);
            case Envelope::kSustain:
            case Envelope::kIdle: return;
            default: mixedStep(dt);
        }
    }

    // Every lane through a stage of `length` and, where it ends, one stage on.
    [[gnu::always_inline]] void stepIn(__m128 length, __m128 dt, bool carriesExcess) {
        Float4 time = elapsed;
        const __m128 reached = StepStage(time, Float4(length), Float4(dt), carriesExcess);
        elapsed = time.v;
        stage = _mm_sub_epi32(stage, _mm_castps_si128(reached));
    }

    // Each moving stage's step in every lane, each lane taking its own stage's.
    [[gnu::always_inline]] void mixedStep(__m128 dt) {
        const __m128 inAttack = stageIs(stage, Envelope::kAttack);
        const __m128 inDecay = stageIs(stage, Envelope::kDecay);
        const __m128 inRelease = stageIs(stage, Envelope::kRelease);
        Float4 inAttackTime = elapsed;
        Float4 inDecayTime = elapsed;
        Float4 inReleaseTime = elapsed;
        const __m128 attackEnds = StepStage(inAttackTime, Float4(attack), Float4(dt), true);
        const __m128 decayEnds = StepStage(inDecayTime, Float4(decay), Float4(dt), false);
        const __m128 releaseEnds = StepStage(inReleaseTime, Float4(release), Float4(dt), false);
        elapsed = select(inAttack, inAttackTime.v,
                         select(inDecay, inDecayTime.v, select(inRelease, inReleaseTime.v, elapsed)));
        const __m128 reached =
            select(inAttack, attackEnds, select(inDecay, decayEnds, _mm_and_ps(inRelease, releaseEnds)));
        stage = _mm_sub_epi32(stage, _mm_castps_si128(reached));
    }
};

// The pitch values of one sawtooth oscillator of two voices in double lanes, with the
// wrap and the zero sum of OscillatorPitch; their rare turns (a remainder past twice the
// period, a zero sum) are each voice's own.
struct SawPitchLanes {
    Double2 half, period, dcStep, wrapLimit, secondWrapLimit;
    // Points at the voices' own pitch values for the turns worked out singly, so those must
    // neither move nor change while the lanes are in use.
    const OscillatorPitch* pitches[2];

    SawPitchLanes(const OscillatorPitch& a, const OscillatorPitch& b)
        : half(_mm_set_pd(b.half, a.half)),
          period(_mm_set_pd(b.period, a.period)),
          dcStep(_mm_set_pd(b.dcStep, a.dcStep)),
          wrapLimit(_mm_set_pd(b.wrapLimit, a.wrapLimit)),
          secondWrapLimit(_mm_set_pd(b.secondWrapLimit, a.secondWrapLimit)),
          pitches{&a, &b} {}

    [[gnu::always_inline]] Double2 wrap(Double2 a) const {
        const __m128d inside = _mm_and_pd(_mm_cmpge_pd(a.v, _mm_setzero_pd()), _mm_cmplt_pd(a.v, wrapLimit.v));
        const __m128d once = _mm_and_pd(_mm_cmpge_pd(a.v, period.v), _mm_cmplt_pd(a.v, secondWrapLimit.v));
        if (_mm_movemask_pd(_mm_or_pd(inside, once)) == 3) return select(inside, a.v, _mm_sub_pd(a.v, period.v));
        alignas(16) double lanes[2];
        _mm_store_pd(lanes, a.v);
        return _mm_set_pd(pitches[1]->wrap(lanes[1]), pitches[0]->wrap(lanes[0]));
    }

    [[gnu::always_inline]] Double2 sawtoothSum(Double2 sum, Double2 previousPhase) const {
        if (_mm_movemask_pd(_mm_cmpeq_pd(sum.v, _mm_setzero_pd())) == 0) return sum;
        alignas(16) double sums[2];
        alignas(16) double before[2];
        _mm_store_pd(sums, sum.v);
        _mm_store_pd(before, previousPhase.v);
        for (int k = 0; k < 2; ++k) sums[k] = pitches[k]->sawtoothSum(sums[k], before[k]);
        return _mm_load_pd(sums);
    }
};

// One sawtooth oscillator of two voices in double lanes.
struct SawLanes {
    Double2 phase, integrator;
    SawPitchLanes pitch;

    SawLanes(const Oscillator& a, const Oscillator& b, const OscillatorPitch& pa, const OscillatorPitch& pb)
        : phase(_mm_set_pd(b.phase, a.phase)), integrator(_mm_set_pd(b.integrator, a.integrator)), pitch(pa, pb) {}

    void store(Oscillator& a, Oscillator& b) const {
        alignas(16) double phases[2];
        alignas(16) double integrators[2];
        _mm_store_pd(phases, phase.v);
        _mm_store_pd(integrators, integrator.v);
        a = {phases[0], integrators[0]};
        b = {phases[1], integrators[1]};
    }

    // Oscillator::next with shape +0 in both lanes.
    [[gnu::always_inline]] __m128d next() { return SawtoothStep(pitch, phase, integrator).v; }
};

// The four filters, lane v from voice v; mode and damping are the instrument's.
struct FilterLanes {
    Float4 low, band, previousInput, coefficient, damping;
    __m128 frequency, dirty;
    int32_t mode;

    explicit FilterLanes(StateVariableFilter* const* f)
        : low(_mm_set_ps(f[3]->low, f[2]->low, f[1]->low, f[0]->low)),
          band(_mm_set_ps(f[3]->band, f[2]->band, f[1]->band, f[0]->band)),
          previousInput(_mm_set_ps(f[3]->previousInput, f[2]->previousInput, f[1]->previousInput, f[0]->previousInput)),
          coefficient(_mm_set_ps(f[3]->coefficient, f[2]->coefficient, f[1]->coefficient, f[0]->coefficient)),
          damping(_mm_set_ps(f[3]->damping, f[2]->damping, f[1]->damping, f[0]->damping)),
          frequency(_mm_set_ps(f[3]->frequency, f[2]->frequency, f[1]->frequency, f[0]->frequency)),
          dirty(_mm_castsi128_ps(
              _mm_set_epi32(f[3]->dirty ? -1 : 0, f[2]->dirty ? -1 : 0, f[1]->dirty ? -1 : 0, f[0]->dirty ? -1 : 0))),
          mode(f[0]->mode) {}

    void store(StateVariableFilter* const* f) const {
        alignas(16) float values[5][4];
        _mm_store_ps(values[0], low.v);
        _mm_store_ps(values[1], band.v);
        _mm_store_ps(values[2], previousInput.v);
        _mm_store_ps(values[3], frequency);
        _mm_store_ps(values[4], coefficient.v);
        const int dirtyLanes = _mm_movemask_ps(dirty);
        for (int v = 0; v < 4; ++v) {
            f[v]->low = values[0][v];
            f[v]->band = values[1][v];
            f[v]->previousInput = values[2][v];
            f[v]->frequency = values[3][v];
            f[v]->coefficient = values[4][v];
            f[v]->dirty = (dirtyLanes >> v & 1) != 0;
        }
    }

    // setFrequency, then the coefficient update where process would make it.
    [[gnu::always_inline]] void setFrequency(__m128 hz) {
        const __m128 changed = _mm_or_ps(_mm_cmpneq_ps(hz, frequency), dirty);
        if (_mm_movemask_ps(changed) == 0) return;
        frequency = select(changed, hz, frequency);
        coefficient = select(changed,
                             _mm_movelh_ps(StateVariableFilter::coefficientPairFor(hz),
                                           StateVariableFilter::coefficientPairFor(_mm_movehl_ps(hz, hz))),
                             coefficient.v);
        dirty = _mm_setzero_ps();
    }

    [[gnu::always_inline]] __m128 process(__m128 x) {
        return StateVariableFilter::frame(low, band, previousInput, coefficient, damping, mode, Float4(x)).v;
    }
};

// Whether a voice can take a lane for this block: no glide, no pitch envelope that moves
// the note, and an amplitude envelope that cannot end within the block (the margin is far
// beyond the rounding of the stepped time).
bool fitsLanes(const SynthVoice& voice, int frames, float dt) {
    // The pitch envelope's amount is 0 by now, but 0 times an infinite or NaN level is NaN, not 0,
    // so the levels must be finite for the note to hold still.
    if (voice.gliding || !voice.pitchEnvelope.levelsFinite()) return false;
    const Envelope& amp = voice.amplitude;
    if (amp.stage == Envelope::kIdle) return false;
    // Attack, decay and sustain do not lead to idle by stepping; only a release does.
    if (amp.stage != Envelope::kRelease) return true;
    // For 128 frames of 0.02 ms, more than 128 * 0.02 * 1.01 + 1 = 3.59 ms of release must remain.
    // This is why nothing below has to end a voice or clear its active flag.
    return amp.settings.release - amp.elapsed > static_cast<float>(frames) * dt * 1.01f + 1.0f;
}

}  // namespace

bool SynthVoice::renderFourInLanes(SynthVoice* const* voices, int count, float* left, float* right) {
    const SynthInstrument& patch = *voices[0]->owner_;
    const float dt = frameMilliseconds();
    if (patch.vibratoDepth != 0.0f || patch.pitchEnvelopeAmount != 0.0f) return false;
    if (patch.noiseLevel * patch.noiseLevel > 0.0f) return false;
    const OscillatorSetup setup(patch);
    for (int n = 0; n < 3; ++n)
        if (setup.levels[n] > 0.0f && std::bit_cast<uint64_t>(setup.shapes[n]) != 0) return false;
    for (int v = 0; v < 4; ++v)
        if (!fitsLanes(*voices[v], count, dt)) return false;

    // What renderControls sets up for each voice, and its still pitch.
    const double transposed = static_cast<double>(patch.transpose) * 24.0;
    float gains[4];
    float lefts[4];
    float rights[4];
    for (int v = 0; v < 4; ++v) {
        SynthVoice& voice = *voices[v];
        voice.filterState.setMode(patch.filterMode);
        voice.filterState.setDamping(patch.filterDamping);
        gains[v] = VolumeCurve(patch.volume) * -16.0f;
        lefts[v] = rtSqrtF(1.0f - voice.pan);
        rights[v] = rtSqrtF(voice.pan);
        const double note = static_cast<double>(voice.pitchEnvelope.level()) * patch.pitchEnvelopeAmount + voice.pitch +
                            (transposed + static_cast<double>(voice.detune));
        for (int n = 0; n < 3; ++n) {
            if (!(setup.levels[n] > 0.0f)) continue;
            OscillatorPitch& held = voice.oscillatorPitches[n];
            if (!held.madeFor(setup.widthComplements[n])) held.note = OscillatorPitch::kUnset;
            const double at = note + setup.offsets[n];
            if (!(at == held.note)) held.update(at, setup.widthComplements[n]);
        }
    }

    Envelope* amps[4];
    Envelope* cutoffEnvelopes[4];
    Envelope* pitchEnvelopes[4];
    StateVariableFilter* filters[4];
    for (int v = 0; v < 4; ++v) {
        amps[v] = &voices[v]->amplitude;
        cutoffEnvelopes[v] = &voices[v]->filter;
        pitchEnvelopes[v] = &voices[v]->pitchEnvelope;
        filters[v] = &voices[v]->filterState;
    }
    EnvelopeLanes amp(amps);
    EnvelopeLanes cutoffEnvelope(cutoffEnvelopes);
    EnvelopeLanes pitchEnv(pitchEnvelopes);
    FilterLanes filter(filters);
    const __m128 dtLanes = _mm_set1_ps(dt);
    const Float4 envelopeAmount(patch.filterEnvelopeAmount);
    const Float4 baseCutoff(patch.filterCutoff);
    const __m128 gain = _mm_set_ps(gains[3], gains[2], gains[1], gains[0]);
    const __m128 leftGain = _mm_set_ps(lefts[3], lefts[2], lefts[1], lefts[0]);
    const __m128 rightGain = _mm_set_ps(rights[3], rights[2], rights[1], rights[0]);
    const __m128d lfoStep = _mm_set1_pd(patch.vibratoRate / SampleRate);
    __m128d lfoLow = _mm_set_pd(voices[1]->lfoPhase, voices[0]->lfoPhase);
    __m128d lfoHigh = _mm_set_pd(voices[3]->lfoPhase, voices[2]->lfoPhase);

    int sounding[3];
    int soundingCount = 0;
    for (int n = 0; n < 3; ++n)
        if (setup.levels[n] > 0.0f) sounding[soundingCount++] = n;
    // Two pairs of lanes per sounding oscillator: voices 0 and 1, voices 2 and 3.
    SawLanes saws[3][2] = {
        {{voices[0]->oscillators[0], voices[1]->oscillators[0], voices[0]->oscillatorPitches[0],
          voices[1]->oscillatorPitches[0]},
         {voices[2]->oscillators[0], voices[3]->oscillators[0], voices[2]->oscillatorPitches[0],
          voices[3]->oscillatorPitches[0]}},
        {{voices[0]->oscillators[1], voices[1]->oscillators[1], voices[0]->oscillatorPitches[1],
          voices[1]->oscillatorPitches[1]},
         {voices[2]->oscillators[1], voices[3]->oscillators[1], voices[2]->oscillatorPitches[1],
          voices[3]->oscillatorPitches[1]}},
        {{voices[0]->oscillators[2], voices[1]->oscillators[2], voices[0]->oscillatorPitches[2],
          voices[1]->oscillatorPitches[2]},
         {voices[2]->oscillators[2], voices[3]->oscillators[2], voices[2]->oscillatorPitches[2],
          voices[3]->oscillatorPitches[2]}},
    };

    for (int i = 0; i < count; ++i) {
        const __m128 cutoff = EnvelopedCutoff(Float4(cutoffEnvelope.level()), envelopeAmount, baseCutoff).v;
        const __m128 ampLevel = amp.level();
        amp.step(dtLanes);
        lfoLow = _mm_add_pd(lfoLow, lfoStep);
        lfoHigh = _mm_add_pd(lfoHigh, lfoStep);
        cutoffEnvelope.step(dtLanes);
        pitchEnv.step(dtLanes);

        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < soundingCount; ++k) {
            const int n = sounding[k];
            const __m128 level = _mm_set1_ps(setup.levels[n]);
            const __m128 value =
                _mm_mul_ps(_mm_movelh_ps(_mm_cvtpd_ps(saws[n][0].next()), _mm_cvtpd_ps(saws[n][1].next())), level);
            sum = n == 0 ? value : _mm_add_ps(sum, value);
        }

        filter.setFrequency(cutoff);
        const __m128 a = _mm_mul_ps(_mm_mul_ps(ampLevel, filter.process(sum)), gain);
        alignas(16) float toLeft[4];
        alignas(16) float toRight[4];
        _mm_store_ps(toLeft, _mm_mul_ps(a, leftGain));
        _mm_store_ps(toRight, _mm_mul_ps(a, rightGain));
        // Into the output voice by voice, as one voice after another adds.
        float l = left[i];
        float r = right[i];
        for (int v = 0; v < 4; ++v) {
            l += toLeft[v];
            r += toRight[v];
        }
        left[i] = l;
        right[i] = r;
    }

    amp.store(amps);
    cutoffEnvelope.store(cutoffEnvelopes);
    pitchEnv.store(pitchEnvelopes);
    filter.store(filters);
    alignas(16) double lfo[4];
    _mm_store_pd(lfo, lfoLow);
    _mm_store_pd(lfo + 2, lfoHigh);
    for (int v = 0; v < 4; ++v) voices[v]->lfoPhase = lfo[v];
    for (int k = 0; k < soundingCount; ++k) {
        const int n = sounding[k];
        saws[n][0].store(voices[0]->oscillators[n], voices[1]->oscillators[n]);
        saws[n][1].store(voices[2]->oscillators[n], voices[3]->oscillators[n]);
    }
    return true;
}

#else

// Without lanes each voice renders alone, to the same bits.
bool SynthVoice::renderFourInLanes(SynthVoice* const*, int, float*, float*) { return false; }

#endif
