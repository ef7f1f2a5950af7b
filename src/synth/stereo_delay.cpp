// Parameters and processing of the stereo delay.
#include "synth/stereo_delay.h"

#include "runtime/math.h"
#include "synth/curves.h"
#include "synth/rate_and_tempo.h"

// Setters only store fields; process turns them into delay lengths and cutoffs at the start of
// each block, so a change is heard from the next block on. The low-pass filters need no setup here
// because low-pass is the default mode.
StereoDelay::StereoDelay() : Device(kParameterCount) {
    leftDelay.setLength(0.0f);
    rightDelay.setLength(0.0f);
    leftHighPass.setMode(StateVariableFilter::kHighPass);
    rightHighPass.setMode(StateVariableFilter::kHighPass);
}

Device* StereoDelay::destroy(int flags) {
    leftDelay.free();
    rightDelay.free();
    return Device::destroy(flags);
}

void StereoDelay::setParameter(int index, float x) {
    switch (index) {
        STEREO_DELAY_PARAMETERS(PARAMETER_SET_CASE)
        default: break;
    }
}

// Unknown indices read parameter 0.
float StereoDelay::getParameter(int index) {
    // Index 0 is kLeftSteps, so the fallback call ends after one level.
    switch (index) {
        STEREO_DELAY_PARAMETERS(PARAMETER_GET_CASE)
        default: return getParameter(0);
    }
}

void StereoDelay::process(double, float* const* in, float* const* out, int frames) {
    // Milliseconds per sixteenth: at tempo 120 it is 125, so 3 steps give 375 ms before the fine
    // offset.
    const double sixteenth = 15000.0 / Tempo;
    leftDelay.setLength(static_cast<float>(leftSteps * sixteenth + leftFine));
    rightDelay.setLength(static_cast<float>(rightSteps * sixteenth + rightFine));
    leftHighPass.setFrequency(highPassCutoff);
    rightHighPass.setFrequency(highPassCutoff);
    leftLowPass.setFrequency(lowPassCutoff);
    rightLowPass.setFrequency(lowPassCutoff);
    const float k = crossFeed;
    const float fb = feedback;
    const float m = mix;
    // Filters worked on in locals, so the stores into the channels cannot force their state
    // through memory; written back at the end.
    StateVariableFilter lowL = leftLowPass;
    StateVariableFilter lowR = rightLowPass;
    StateVariableFilter highL = leftHighPass;
    StateVariableFilter highR = rightHighPass;
    for (int i = 0; i < frames; ++i) {
        // Both inputs are read before either output is written, so in and out may share buffers.
        const float dL = in[0][i];
        const float dR = in[1][i];
        const float wL = highL.process(lowL.process(leftDelay.read()));
        const float wR = highR.process(lowR.process(rightDelay.read()));
        // Cross-feed needs both echoes, hence both reads come first. With k = 0.25, wL = 0.8, wR =
        // 0.4 and fb = 0.5, 0.35 is added to dL.
        leftDelay.write(((1.0f - k) * wL + k * wR) * fb + dL);
        rightDelay.write(((1.0f - k) * wR + k * wL) * fb + dR);
        out[0][i] = (1.0f - m) * dL + m * wL;
        out[1][i] = (1.0f - m) * dR + m * wR;
    }
    leftLowPass = lowL;
    rightLowPass = lowR;
    leftHighPass = highL;
    rightHighPass = highR;
}
