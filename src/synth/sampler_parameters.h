// The sampler's parameters in index order: the name tools use, how a normalised x sets the
// field, and the normalised value read back (the inverse of the curve).
#pragma once

// X(id, name, set from x, read back)
#define SAMPLER_PARAMETERS(X)                                                                                        \
    X(kAmpAttack, "amp_attack", amplitudeEnvelope.attack = TimeCurve(x), TimeCurveInverse(amplitudeEnvelope.attack)) \
    X(kAmpDecay, "amp_decay", amplitudeEnvelope.decay = TimeCurve(x), TimeCurveInverse(amplitudeEnvelope.decay))     \
    X(kAmpSustain, "amp_sustain", amplitudeEnvelope.sustain = x, amplitudeEnvelope.sustain)                          \
    X(kAmpRelease, "amp_release", amplitudeEnvelope.release = TimeCurve(x),                                          \
      TimeCurveInverse(amplitudeEnvelope.release))                                                                   \
    X(kStart, "start", startPosition = x, startPosition)                                                             \
    X(kLoopMode, "loop_mode", loopMode = truncToInt32(x + x), static_cast<float>(loopMode) * 0.5f)                   \
    X(kLoopStart, "loop_start", loopStart = x, loopStart)                                                            \
    X(kLoopLength, "loop_length", loopLength = x, loopLength)                                                        \
    X(kReverse, "reverse", reverse = SwitchCurve(x), SwitchCurveInverse(reverse))                                    \
    X(kInterpolation, "interpolation", interpolation = truncToInt32(x), static_cast<float>(interpolation))           \
    X(kCoarse, "coarse", coarseTune = x, coarseTune)                                                                 \
    X(kFine, "fine", fineTune = x, fineTune)                                                                         \
    X(kFilterMode, "filter_mode", filterMode = ModeCurve(x), ModeCurveInverse(filterMode))                           \
    X(kFilterCutoff, "filter_cutoff", filterCutoff = CutoffCurve(x), CutoffCurveInverse(filterCutoff))               \
    X(kFilterResonance, "filter_resonance", filterDamping = 1.0f - x, 1.0f - filterDamping)                          \
    X(kFilterEnvAmount, "filter_env_amount", filterEnvelopeAmount = x, filterEnvelopeAmount)                         \
    X(kFilterEnvAttack, "filter_env_attack", filterEnvelope.attack = TimeCurve(x),                                   \
      TimeCurveInverse(filterEnvelope.attack))                                                                       \
    X(kFilterEnvDecay, "filter_env_decay", filterEnvelope.decay = TimeCurve(x),                                      \
      TimeCurveInverse(filterEnvelope.decay))                                                                        \
    X(kFilterEnvSustain, "filter_env_sustain", filterEnvelope.sustain = x, filterEnvelope.sustain)                   \
    X(kFilterEnvRelease, "filter_env_release", filterEnvelope.release = TimeCurve(x),                                \
      TimeCurveInverse(filterEnvelope.release))                                                                      \
    X(kUnisonCount, "unison_count", unisonCount = UnisonCurve(x), UnisonCurveInverse(unisonCount))                   \
    X(kUnisonDetune, "unison_detune", unisonDetune = x, unisonDetune)                                                \
    X(kUnisonSpread, "unison_spread", unisonSpread = x, unisonSpread)                                                \
    X(kVolume, "volume", volume = x, volume)                                                                         \
    X(kVoiceMode, "voice_mode", setVoiceMode(truncToInt32(x)), static_cast<float>(voiceMode))                        \
    X(kGlideTime, "glide_time", glideTime = x, glideTime)
