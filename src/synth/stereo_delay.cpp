// Parameters and processing of the stereo delay.
#include "synth/stereo_delay.h"

#include "synth/curves.h"
#include "synth/rate_and_tempo.h"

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

// Steps and fine times: the product is rounded to float before it is truncated.
void StereoDelay::setParameter(int index, float x) {
    switch (index) {
        case 0: leftSteps = static_cast<int32_t>(16.0f * x); break;
        case 1: leftFine = static_cast<int32_t>(200.0f * x); break;
        case 2: rightSteps = static_cast<int32_t>(16.0f * x); break;
        case 3: rightFine = static_cast<int32_t>(200.0f * x); break;
        case 4: highPassCutoff = CutoffCurve(x); break;
        case 5: lowPassCutoff = CutoffCurve(x); break;
        case 6: feedback = x; break;
        case 7: crossFeed = x; break;
        case 8: mix = x; break;
        default: break;
    }
}

float StereoDelay::getParameter(int index) {
    switch (index) {
        case 1: return static_cast<float>(leftFine) * 0.005f;
        case 2: return static_cast<float>(rightSteps) * 0.0625f;
        case 3: return static_cast<float>(rightFine) * 0.005f;
        case 4: return CutoffCurveInverse(highPassCutoff);
        case 5: return CutoffCurveInverse(lowPassCutoff);
        case 6: return feedback;
        case 7: return crossFeed;
        case 8: return mix;
        default: return static_cast<float>(leftSteps) * 0.0625f;
    }
}

void StereoDelay::process(double, float* const* in, float* const* out, int frames) {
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
        const float dL = in[0][i];
        const float dR = in[1][i];
        const float wL = highL.process(lowL.process(leftDelay.read()));
        const float wR = highR.process(lowR.process(rightDelay.read()));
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
