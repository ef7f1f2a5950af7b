// Parameter names of each device type, taken from the devices' own parameter lists.
#include "parameter_names.h"

#include <iterator>

#include "synth/device_factory.h"
#include "synth/sampler.h"
#include "synth/stereo_delay.h"
#include "synth/synth_instrument.h"

namespace {

// The first call of parameterNames turns each device's array of C strings into a vector of views,
// and a switch on the type returns a reference to the matching vector, or to an empty one.
template <size_t N>
std::vector<std::string_view> namesOf(const char* const (&names)[N]) {
    return {std::begin(names), std::end(names)};
}

}  // namespace

const std::vector<std::string_view>& parameterNames(int type) {
    // These statics live until the program ends, so a returned reference stays valid between
    // calls.
    static const std::vector<std::string_view> synth = namesOf(SynthInstrument::kParameterNames);
    static const std::vector<std::string_view> delay = namesOf(StereoDelay::kParameterNames);
    static const std::vector<std::string_view> sampler = namesOf(Sampler::kParameterNames);
    static const std::vector<std::string_view> none;
    switch (type) {
        case kSynthInstrumentType: return synth;
        case kStereoDelayType: return delay;
        case kSamplerType: return sampler;
        default: return none;
    }
}
