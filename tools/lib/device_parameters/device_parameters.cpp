// Parameter names and defaults, taken from the devices themselves.
#include "device_parameters/device_parameters.h"

#include <iterator>

#include "synth/device_factory.h"
#include "synth/sampler.h"
#include "synth/stereo_delay.h"
#include "synth/synth_instrument.h"

// Answers questions about a device type code. Names and kind words come from fixed tables and a
// switch, while defaults are read from a real device built for the purpose. The functions share no
// state, and a type their switches do not list gives an empty list or string.
std::vector<std::string> deviceParameterNames(int type) {
    switch (type) {
        case kSynthInstrumentType:
            return {std::begin(SynthInstrument::kParameterNames), std::end(SynthInstrument::kParameterNames)};
        case kStereoDelayType:
            return {std::begin(StereoDelay::kParameterNames), std::end(StereoDelay::kParameterNames)};
        case kSamplerType: return {std::begin(Sampler::kParameterNames), std::end(Sampler::kParameterNames)};
        default: return {};
    }
}

std::vector<float> deviceDefaults(int type) {
    Device* device = DeviceFactory(type);
    if (device == nullptr) return {};
    std::vector<float> values(static_cast<size_t>(device->parameterCount()));
    // Values go through getParameter, so entry i belongs to parameter index i and has its scale.
    // All are read before the device is destroyed.
    for (size_t i = 0; i < values.size(); ++i) values[i] = device->getParameter(static_cast<int>(i));
    device->destroy(1);
    return values;
}

const char* deviceKindName(int type) {
    switch (type) {
        case kSynthInstrumentType: return "synth";
        case kStereoDelayType: return "delay";
        case kSamplerType: return "sampler";
        default: return "";
    }
}
