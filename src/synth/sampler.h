// The sampler (device type 12): one GSM-stored sample played at a pitch-dependent rate,
// forwards or backwards, once or looping, through a resonant filter with its own envelope.
#pragma once

#include <cstdint>

#include "synth/envelope.h"
#include "synth/gsm_sample.h"
#include "synth/instrument.h"
#include "synth/parameter_table.h"
#include "synth/sample_playback.h"
#include "synth/sampler_parameters.h"

// Its block is laid out in sampler_block_layout.h.
class Sampler final : public Instrument {
  public:
    enum Parameter : int { SAMPLER_PARAMETERS(PARAMETER_ID) kParameterCount };
    static constexpr const char* kParameterNames[kParameterCount] = {SAMPLER_PARAMETERS(PARAMETER_NAME)};

    Sampler();

    Device* destroy(int flags) override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    // Replaces the sample and sets the K parameters that follow it. A length of 0, or a
    // block too short for its record and its stated G, loads nothing: no byte past the
    // block is read.
    void loadParameters(const uint8_t* block, int length) override;
    // The block that loads back into the same sample and settings; 0 (out untouched)
    // without a sample.
    int saveParameters(uint8_t** out) override;

    uint8_t* blockBuffer = nullptr;  // written by saveParameters
    GsmSample* sample = nullptr;
    EnvelopeSettings amplitudeEnvelope = {1.0f, 1.0f, 1.0f, 1.0f};
    float startPosition = 0.0f;  // fraction of the sample
    bool reverse = false;
    int32_t loopMode = SamplePlayback::kPlayOnce;
    float loopStart = 0.0f;             // fraction of the sample
    float loopLength = 1.0f;            // fraction of the sample
    int32_t interpolation = 1;          // 0 none, 1 linear
    float coarseTune = 0.5f;            // normalised; floor(24x - 12) semitones at render
    float fineTune = 0.5f;              // normalised; 2x - 1 semitones at render
    float volume = 0.5f;                // normalised; the volume curve applies at render
    int32_t filterMode = 0;             // 0 low-pass, 1 high-pass, 2 band-pass, 3 notch
    float filterCutoff = 19980.0f;      // Hz
    float filterDamping = 1.0f;         // 1 - resonance
    float filterEnvelopeAmount = 0.5f;  // 0.5 none; 0 and 1 are -/+19980 Hz at full envelope
    EnvelopeSettings filterEnvelope = {1.0f, 5.0f, 1.0f, 1.5f};

  protected:
    Voice* makeVoice() override;

  private:
    void replaceSample(GsmSample* fresh);
};
