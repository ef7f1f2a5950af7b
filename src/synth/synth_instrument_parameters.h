// The synth instrument's parameters in index order: the name tools use, how a normalised x
// sets the field, and the normalised value read back (the inverse of the curve).
#pragma once

// X(id, name, set from x, read back)
#define SYNTH_INSTRUMENT_PARAMETERS(X)                                                                               \
    X(kOsc1Shape, "osc1_shape", oscillators[0].shape = x, oscillators[0].shape)                                      \
    X(kOsc1Width, "osc1_width", oscillators[0].widthComplement = 1.0f - x, 1.0f - oscillators[0].widthComplement)    \
    X(kOsc1Level, "osc1_level", oscillators[0].level = x, oscillators[0].level)                                      \
    X(kOsc1Coarse, "osc1_coarse", oscillators[0].coarse = x, oscillators[0].coarse)                                  \
    X(kOsc1Fine, "osc1_fine", oscillators[0].fine = x, oscillators[0].fine)                                          \
    X(kOsc2Shape, "osc2_shape", oscillators[1].shape = x, oscillators[1].shape)                                      \
    X(kOsc2Width, "osc2_width", oscillators[1].widthComplement = 1.0f - x, 1.0f - oscillators[1].widthComplement)    \
    X(kOsc2Level, "osc2_level", oscillators[1].level = x, oscillators[1].level)                                      \
    X(kOsc2Coarse, "osc2_coarse", oscillators[1].coarse = x, oscillators[1].coarse)                                  \
    X(kOsc2Fine, "osc2_fine", oscillators[1].fine = x, oscillators[1].fine)                                          \
    X(kOsc3Shape, "osc3_shape", oscillators[2].shape = x, oscillators[2].shape)                                      \
    X(kOsc3Width, "osc3_width", oscillators[2].widthComplement = 1.0f - x, 1.0f - oscillators[2].widthComplement)    \
    X(kOsc3Level, "osc3_level", oscillators[2].level = x, oscillators[2].level)                                      \
    X(kOsc3Coarse, "osc3_coarse", oscillators[2].coarse = x, oscillators[2].coarse)                                  \
    X(kOsc3Fine, "osc3_fine", oscillators[2].fine = x, oscillators[2].fine)                                          \
    X(kNoiseLevel, "noise_level", noiseLevel = x, noiseLevel)                                                        \
    X(kFilterMode, "filter_mode", filterMode = ModeCurve(x), ModeCurveInverse(filterMode))                           \
    X(kFilterCutoff, "filter_cutoff", filterCutoff = CutoffCurve(x), CutoffCurveInverse(filterCutoff))               \
    X(kFilterResonance, "filter_resonance", filterDamping = 1.0f - x, 1.0f - filterDamping)                          \
    X(kFilterEnvAmount, "filter_env_amount", filterEnvelopeAmount = x, filterEnvelopeAmount)                         \
    X(kAmpAttack, "amp_attack", amplitudeEnvelope.attack = TimeCurve(x), TimeCurveInverse(amplitudeEnvelope.attack)) \
    X(kAmpDecay, "amp_decay", amplitudeEnvelope.decay = TimeCurve(x), TimeCurveInverse(amplitudeEnvelope.decay))     \
    X(kAmpSustain, "amp_sustain", amplitudeEnvelope.sustain = x, amplitudeEnvelope.sustain)                          \
    X(kAmpRelease, "amp_release", amplitudeEnvelope.release = TimeCurve(x),                                          \
      TimeCurveInverse(amplitudeEnvelope.release))                                                                   \
    X(kFilterEnvAttack, "filter_env_attack", filterEnvelope.attack = TimeCurve(x),                                   \
      TimeCurveInverse(filterEnvelope.attack))                                                                       \
    X(kFilterEnvDecay, "filter_env_decay", filterEnvelope.decay = TimeCurve(x),                                      \
      TimeCurveInverse(filterEnvelope.decay))                                                                        \
    X(kFilterEnvSustain, "filter_env_sustain", filterEnvelope.sustain = x, filterEnvelope.sustain)                   \
    X(kFilterEnvRelease, "filter_env_release", filterEnvelope.release = TimeCurve(x),                                \
      TimeCurveInverse(filterEnvelope.release))                                                                      \
    X(kVolume, "volume", volume = x, volume)                                                                         \
    X(kUnisonCount, "unison_count", unisonCount = UnisonCurve(x), UnisonCurveInverse(unisonCount))                   \
    X(kUnisonDetune, "unison_detune", unisonDetune = x, unisonDetune)                                                \
    X(kUnisonSpread, "unison_spread", unisonSpread = x, unisonSpread)                                                \
    X(kVibratoRate, "vibrato_rate", vibratoRate = VibratoRateCurve(x), VibratoRateCurveInverse(vibratoRate))         \
    X(kVibratoDepth, "vibrato_depth", vibratoDepth = x, vibratoDepth)                                                \
    X(kTranspose, "transpose", transpose = x, transpose)                                                             \
    X(kPitchEnvAttack, "pitch_env_attack", pitchEnvelope.attack = TimeCurve(x),                                      \
      TimeCurveInverse(pitchEnvelope.attack))                                                                        \
    X(kPitchEnvDecay, "pitch_env_decay", pitchEnvelope.decay = TimeCurve(x), TimeCurveInverse(pitchEnvelope.decay))  \
    X(kPitchEnvSustain, "pitch_env_sustain", pitchEnvelope.sustain = x, pitchEnvelope.sustain)                       \
    X(kPitchEnvRelease, "pitch_env_release", pitchEnvelope.release = TimeCurve(x),                                   \
      TimeCurveInverse(pitchEnvelope.release))                                                                       \
    X(kPitchEnvAmount, "pitch_env_amount", pitchEnvelopeAmount = PitchEnvCurve(x),                                   \
      PitchEnvCurveInverse(pitchEnvelopeAmount))                                                                     \
    X(kVoiceMode, "voice_mode", setVoiceMode(truncToInt32(x)), static_cast<float>(voiceMode))                        \
    X(kGlideTime, "glide_time", glideTime = x, glideTime)
