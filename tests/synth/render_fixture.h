// Renders a device the way a song drives it: note-ons at frame 0, note-offs at a given
// frame, process in chunks of 100 frames; and a hash of the rendered bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "synth/device.h"
#include "synth/device_factory.h"
#include "synth/sine_table.h"

struct Rendered {
    std::vector<float> left, right;
};

// Fills the sine table, creates the device at 44100 Hz and 120 bpm, then applies `set`.
inline Device* makeDevice(int type, const std::vector<std::pair<int, float>>& set) {
    fillSineTableAndResetNoise();
    Device* device = DeviceFactory(type);
    device->setSampleRate(44100.0f);
    device->setTempo(120);
    for (const auto& [index, value] : set) device->setParameter(index, value);
    return device;
}

// `input` (when given) is copied into the channels before each chunk is processed in place.
inline Rendered render(Device* device, const std::vector<int>& notes, int offFrame, int frames,
                       const Rendered* input = nullptr, int velocity = 100) {
    Rendered out{std::vector<float>(frames), std::vector<float>(frames)};
    for (int note : notes) device->noteOn(note, velocity, 0);
    for (int start = 0; start < frames; start += 100) {
        const int count = frames - start < 100 ? frames - start : 100;
        if (offFrame >= start && offFrame < start + count)
            for (int note : notes) device->noteOff(note, offFrame - start);
        float* channels[2] = {out.left.data() + start, out.right.data() + start};
        if (input != nullptr) {
            std::memcpy(channels[0], input->left.data() + start, count * sizeof(float));
            std::memcpy(channels[1], input->right.data() + start, count * sizeof(float));
        }
        device->process(start / 44100.0, channels, channels, count);
    }
    return out;
}

// FNV-1a over the bit patterns of both channels, frame by frame.
inline uint64_t hashOf(const Rendered& r) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (size_t i = 0; i < r.left.size(); ++i) {
        mix(r.left[i]);
        mix(r.right[i]);
    }
    return h;
}
