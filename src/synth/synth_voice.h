// One voice of the synth instrument.
#pragma once

#include "synth/envelope.h"
#include "synth/oscillator.h"
#include "synth/state_variable_filter.h"
#include "synth/voice.h"

class SynthInstrument;

class SynthVoice final : public Voice {
  public:
    // Draws the three oscillator phases from the noise generator, oscillator 1 first.
    explicit SynthVoice(SynthInstrument* owner);

    Instrument* owner() override;
    void render(double time, float* const* out, int frames) override;
    void startNote(int note, int velocity, float detune, float pan) override;
    void release() override;

    Envelope amplitude;
    Envelope filter;
    Envelope pitchEnvelope;
    Oscillator oscillators[3];
    // What each oscillator's pitch last worked out to, kept from one render to the next.
    OscillatorPitch oscillatorPitches[3];
    StateVariableFilter filterState;

  private:
    SynthInstrument* owner_;
};
