// libFuzzer target for the sampler's block loader: any bytes as a block, loaded, played with
// two notes through a release, saved, and the saved block loaded again. Checks that a saved
// block is as long as it says and loads back to the same sample length.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "synth/device_factory.h"
#include "synth/sampler.h"
#include "synth/sine_table.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Large inputs only slow the search; the loader sees their length field anyway.
    if (size > 1 << 16) return 0;
    fillSineTableAndResetNoise();
    Device* device = DeviceFactory(kSamplerType);
    device->setSampleRate(44100.0f);
    device->setTempo(120);
    // A copy of exactly the input, so any read past it is caught.
    auto* block = new uint8_t[size == 0 ? 1 : size];
    if (size > 0) std::memcpy(block, data, size);
    device->loadParameters(block, static_cast<int>(size));
    delete[] block;

    float left[100], right[100];
    float* channels[2] = {left, right};
    device->noteOn(60, 100, 0);
    device->noteOn(67, 0, 30);
    for (int chunk = 0; chunk < 4; ++chunk) {
        if (chunk == 2) device->noteOff(60, 10);
        device->process(0.0, channels, channels, 100);
    }
    uint8_t* saved = nullptr;
    const int length = device->saveParameters(&saved);
    auto* sampler = static_cast<Sampler*>(device);
    check((length == 0) == (sampler->sample == nullptr));
    if (length > 0) {
        uint32_t word;
        std::memcpy(&word, saved + length - 4, 4);
        check(word == static_cast<uint32_t>(length));
        Device* copy = DeviceFactory(kSamplerType);
        copy->loadParameters(saved, length);
        const GsmSample* again = static_cast<Sampler*>(copy)->sample;
        check(again != nullptr && again->sampleCount == sampler->sample->sampleCount);
        copy->destroy(1);
    }
    device->destroy(1);
    return 0;
}
