// Parameters of the synth instrument and the creation of its voices.
#include "synth/synth_instrument.h"

#include "synth/allocate.h"
#include "synth/curves.h"
#include "synth/synth_voice.h"

SynthInstrument::SynthInstrument() : Instrument(kParameterCount) {}

Voice* SynthInstrument::makeVoice() { return allocate<SynthVoice>(this); }

namespace {

// Parameters 0..14 are five per oscillator, in the order of OscillatorSettings.
enum OscillatorField { kShape, kWidth, kLevel, kCoarse, kFine };

// The four envelope stages in parameter order; the sustain is linear, the times curved.
void setStage(EnvelopeSettings& envelope, int stage, float x) {
    switch (stage) {
        case 0: envelope.attack = TimeCurve(x); break;
        case 1: envelope.decay = TimeCurve(x); break;
        case 2: envelope.sustain = x; break;
        default: envelope.release = TimeCurve(x); break;
    }
}

float getStage(const EnvelopeSettings& envelope, int stage) {
    switch (stage) {
        case 0: return TimeCurveInverse(envelope.attack);
        case 1: return TimeCurveInverse(envelope.decay);
        case 2: return envelope.sustain;
        default: return TimeCurveInverse(envelope.release);
    }
}

}  // namespace

void SynthInstrument::setParameter(int index, float x) {
    if (index >= 0 && index < 15) {
        OscillatorSettings& oscillator = oscillators[index / 5];
        switch (index % 5) {
            case kShape: oscillator.shape = x; break;
            case kWidth: oscillator.widthComplement = 1.0f - x; break;
            case kLevel: oscillator.level = x; break;
            case kCoarse: oscillator.coarse = x; break;
            default: oscillator.fine = x; break;
        }
        return;
    }
    switch (index) {
        case 15: noiseLevel = x; break;
        case 16: filterMode = ModeCurve(x); break;
        case 17: filterCutoff = CutoffCurve(x); break;
        case 18: filterDamping = 1.0f - x; break;
        case 19: filterEnvelopeAmount = x; break;
        case 20:
        case 21:
        case 22:
        case 23: setStage(amplitudeEnvelope, index - 20, x); break;
        case 24:
        case 25:
        case 26:
        case 27: setStage(filterEnvelope, index - 24, x); break;
        case 28: volume = x; break;
        case 29: unisonCount = UnisonCurve(x); break;
        case 30: unisonDetune = x; break;
        case 31: unisonSpread = x; break;
        case 32: vibratoRate = VibratoRateCurve(x); break;
        case 33: vibratoDepth = x; break;
        case 34: transpose = x; break;
        case 35:
        case 36:
        case 37:
        case 38: setStage(pitchEnvelope, index - 35, x); break;
        case 39: pitchEnvelopeAmount = PitchEnvCurve(x); break;
        case 40: setVoiceMode(static_cast<int32_t>(x)); break;
        case 41: glideTime = x; break;
        default: break;
    }
}

float SynthInstrument::getParameter(int index) {
    if (index >= 0 && index < 15) {
        const OscillatorSettings& oscillator = oscillators[index / 5];
        switch (index % 5) {
            case kShape: return oscillator.shape;
            case kWidth: return 1.0f - oscillator.widthComplement;
            case kLevel: return oscillator.level;
            case kCoarse: return oscillator.coarse;
            default: return oscillator.fine;
        }
    }
    switch (index) {
        case 15: return noiseLevel;
        case 16: return ModeCurveInverse(filterMode);
        case 17: return CutoffCurveInverse(filterCutoff);
        case 18: return 1.0f - filterDamping;
        case 19: return filterEnvelopeAmount;
        case 20:
        case 21:
        case 22:
        case 23: return getStage(amplitudeEnvelope, index - 20);
        case 24:
        case 25:
        case 26:
        case 27: return getStage(filterEnvelope, index - 24);
        case 28: return volume;
        case 29: return UnisonCurveInverse(unisonCount);
        case 30: return unisonDetune;
        case 31: return unisonSpread;
        case 32: return VibratoRateCurveInverse(vibratoRate);
        case 33: return vibratoDepth;
        case 34: return transpose;
        case 35:
        case 36:
        case 37:
        case 38: return getStage(pitchEnvelope, index - 35);
        case 39: return PitchEnvCurveInverse(pitchEnvelopeAmount);
        case 40: return static_cast<float>(voiceMode);
        case 41: return glideTime;
        default: return oscillators[0].shape;
    }
}
