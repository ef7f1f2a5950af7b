// The stereo feedback delay (device type 6): delay times in sixteenth notes plus a fine
// offset, low-pass then high-pass filtered echoes, cross-feed between the channels, mix.
#pragma once

#include <cstdint>

#include "synth/delay_line.h"
#include "synth/device.h"
#include "synth/parameter_table.h"
#include "synth/state_variable_filter.h"
#include "synth/stereo_delay_parameters.h"

class StereoDelay final : public Device {
  public:
    enum Parameter : int { STEREO_DELAY_PARAMETERS(PARAMETER_ID) kParameterCount };
    static constexpr const char* kParameterNames[kParameterCount] = {STEREO_DELAY_PARAMETERS(PARAMETER_NAME)};

    StereoDelay();

    Device* destroy(int flags) override;
    void process(double time, float* const* in, float* const* out, int frames) override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override;

    int32_t leftSteps = 3;  // sixteenth notes
    int32_t leftFine = 0;   // ms
    int32_t rightSteps = 4;
    int32_t rightFine = 0;
    float highPassCutoff = 20.0f;    // Hz
    float lowPassCutoff = 19980.0f;  // Hz
    float feedback = 0.5f;
    float crossFeed = 0.0f;  // share of the other channel's echo in each feedback
    float mix = 0.5f;        // 0 dry only .. 1 echo only
    DelayLine leftDelay;
    DelayLine rightDelay;
    StateVariableFilter leftHighPass;
    StateVariableFilter rightHighPass;
    StateVariableFilter leftLowPass;
    StateVariableFilter rightLowPass;
};
