// The polyphonic subtractive synthesizer (device type 1): three saw-to-pulse oscillators
// and noise through a resonant filter, with amplitude, filter and pitch envelopes.
#pragma once

#include <cstdint>

#include "synth/envelope.h"
#include "synth/instrument.h"
#include "synth/parameter_table.h"
#include "synth/synth_instrument_parameters.h"

struct OscillatorSettings {
    float shape = 0.0f;            // 0 sawtooth .. 1 pulse
    float widthComplement = 0.5f;  // 1 - width
    float level = 0.0f;            // squared at render
    float coarse = 0.0f;           // normalised; floor(24.99 x) semitones at render
    float fine = 0.0f;             // semitones
};

class SynthInstrument final : public Instrument {
  public:
    enum Parameter : int { SYNTH_INSTRUMENT_PARAMETERS(PARAMETER_ID) kParameterCount };
    static constexpr const char* kParameterNames[kParameterCount] = {SYNTH_INSTRUMENT_PARAMETERS(PARAMETER_NAME)};

    SynthInstrument();

    void setParameter(int index, float value) override;
    float getParameter(int index) override;

    OscillatorSettings oscillators[3] = {{0.0f, 0.5f, 1.0f, 0.0f, 0.0f}, {}, {}};
    float noiseLevel = 0.0f;            // squared at render
    int32_t filterMode = 0;             // 0 low-pass, 1 high-pass, 2 band-pass, 3 notch
    float filterCutoff = 19980.0f;      // Hz
    float filterDamping = 1.0f;         // 1 - resonance
    float filterEnvelopeAmount = 0.5f;  // 0.5 none; 0 and 1 are -/+19980 Hz at full envelope
    EnvelopeSettings amplitudeEnvelope;
    EnvelopeSettings filterEnvelope = {1.0f, 5.0f, 1.0f, 1.5f};
    EnvelopeSettings pitchEnvelope;
    float pitchEnvelopeAmount = 0.0f;  // semitones
    float volume = 0.5f;               // normalised; the volume curve applies at render

  protected:
    Voice* makeVoice() override;
    // Without noise, the active voices go in groups of up to four in pool order.
    void renderVoices(double time, float* const* out, int frames) override;
};
