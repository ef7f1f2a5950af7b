// Parameter names and defaults, taken from the devices themselves.
#include "device_parameters/device_parameters.h"

#include <cstring>

#include "synth/device_factory.h"

// Looks up a kind's parameter names, tells a parameter's unit from the ending of its name, and
// reads defaults from a device built just for that.
std::vector<std::string> deviceParameterNames(int type) {
    const DeviceKind* kind = deviceKind(type);
    if (kind == nullptr) return {};
    return {kind->parameterNames, kind->parameterNames + kind->parameterCount};
}

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length test must come first: for a name shorter than the suffix, s.size() - n would wrap
    // and compare would throw.
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

ParameterUnit parameterUnit(const std::string& name) {
    if (endsWith(name, "attack") || endsWith(name, "decay") || endsWith(name, "release"))
        return ParameterUnit::milliseconds;
    return endsWith(name, "cutoff") ? ParameterUnit::hertz : ParameterUnit::none;
}

std::vector<float> deviceDefaults(int type) {
    Device* device = DeviceFactory(type);
    if (device == nullptr) return {};
    std::vector<float> values(static_cast<size_t>(device->parameterCount()));
    for (size_t i = 0; i < values.size(); ++i) values[i] = device->getParameter(static_cast<int>(i));
    // The values are already copied out, so nothing returned refers to the destroyed device.
    device->destroy(1);
    return values;
}
