// One voice of the sampler.
#pragma once

#include "synth/envelope.h"
#include "synth/sample_playback.h"
#include "synth/state_variable_filter.h"
#include "synth/voice.h"

class Sampler;

class SamplerVoice final : public Voice {
  public:
    explicit SamplerVoice(Sampler* owner) : owner_(owner) {}

    Instrument* owner() override;
    void render(double time, float* const* out, int frames) override;
    // Starts at the start fraction of the owner's sample, counted from its end when
    // reversed; the velocity scales the level by velocity / 128.
    void startNote(int note, int velocity, float detune, float pan) override;
    void release() override;

    Envelope amplitude;
    Envelope filter;
    SamplePlayback playback;
    StateVariableFilter filterState;
    float velocityGain = 0.0f;

  private:
    // The owner's playback settings copied into the playback.
    void takeSettings();

    Sampler* owner_;
};
