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

    static constexpr int kBlock = 128;    // frames worked through per pass
    static constexpr int kGroupSize = 4;  // voices rendered side by side at most

    // One block of a voice between its source and its filter.
    struct Block {
        float ampLevels[kBlock];
        float cutoffs[kBlock];
        float sum[kBlock];  // the oscillators and the noise
        // The filter coefficient of each frame's cutoff where the cutoff moves; with a
        // still cutoff only the first, and a step of 0.
        float coefficients[kBlock];
        int coefficientStep;
        float gain;
        float left;
        float right;
    };

    // Renders up to kGroupSize voices of one instrument into out, with the same result as
    // rendering each in turn. Several voices must draw no noise: their draws would come in
    // another order.
    static void renderTogether(SynthVoice* const* voices, int voiceCount, float* const* out, int frames);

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

    // The oscillator settings of an instrument as a render uses them.
    struct OscillatorSetup {
        double offsets[3];
        double shapes[3];
        double widthComplements[3];
        float levels[3];

        explicit OscillatorSetup(const SynthInstrument& patch);
    };

  private:
    // Four voices of one instrument through a block of count frames side by side in SSE2
    // lanes, with the result of rendering each in turn; false, with nothing done, unless
    // they are sawtooth voices at a still pitch, without noise, none of which can end
    // within the block.
    static bool renderFourInLanes(SynthVoice* const* voices, int count, float* left, float* right);

    // Fills the block's source half for up to kBlock of the frames and returns how many
    // were made: fewer when the voice ends, which then is no longer active.
    int renderSource(int frames, Block& block);

    SynthInstrument* owner_;
};
