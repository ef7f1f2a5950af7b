// Whole renders compared bit for bit with hashes recorded from the first, straightforward
// implementation (before the render loops were optimised): any change of arithmetic, order
// or state handling in the optimised code shows up here.
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

namespace {

struct Scenario {
    const char* name;
    int type;
    std::vector<std::pair<int, float>> set;
    std::vector<int> notes;
    int offFrame, frames;
    uint64_t hash;
};

// A rich patch: three oscillators of every shape, noise, a resonant band-pass swept by
// its envelope, pitch envelope, vibrato, transpose and three-voice unison.
const std::vector<std::pair<int, float>> kRich = {
    {0, 0.0f},   {1, 0.3f},  {2, 1.0f},  {3, 0.5f},  {4, 0.1f},  {5, 0.5f},   {6, 0.4f},  {7, 0.7f},
    {8, 0.25f},  {9, 0.3f},  {10, 1.0f}, {11, 0.5f}, {12, 0.5f}, {13, 0.0f},  {14, 0.7f}, {15, 0.3f},
    {16, 0.67f}, {17, 0.4f}, {18, 0.7f}, {19, 0.9f}, {20, 0.1f}, {21, 0.2f},  {22, 0.6f}, {23, 0.15f},
    {24, 0.2f},  {25, 0.3f}, {26, 0.2f}, {27, 0.2f}, {28, 0.7f}, {29, 0.14f}, {30, 0.2f}, {31, 0.9f},
    {32, 0.4f},  {33, 0.3f}, {34, 0.1f}, {35, 0.1f}, {36, 0.2f}, {37, 0.3f},  {38, 0.1f}, {39, 0.6f},
};

std::vector<std::pair<int, float>> with(std::vector<std::pair<int, float>> base,
                                        const std::vector<std::pair<int, float>>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

TEST(GoldenRender, BitIdenticalToTheReferenceImplementation) {
    const Scenario scenarios[] = {
        {"synth defaults", 1, {}, {60}, 22050, 33075, 0x1d290b41cfd363f9},
        {"synth rich chord", 1, kRich, {48, 55, 64}, 30000, 44100, 0x3f5b4a604ecb5ab4},
        {"synth high-pass notes",
         1,
         with(kRich, {{16, 0.34f}, {29, 0.0f}, {15, 0.0f}}),
         {36, 84},
         20000,
         30000,
         0xf6441ce2cbbf8f},
        {"synth notch", 1, with(kRich, {{16, 1.0f}, {19, 0.2f}}), {70}, 10000, 20000, 0x1fd2868df51c92e6},
        {"synth mono glide",
         1,
         with(kRich, {{40, 1.0f}, {41, 0.3f}, {29, 0.0f}}),
         {60, 67, 72},
         15000,
         30000,
         0xdb7e953661ea08ab},
    };
    for (const Scenario& s : scenarios) {
        Device* device = makeDevice(s.type, s.set);
        const Rendered r = render(device, s.notes, s.offFrame, s.frames);
        float peak = 0.0f;
        for (float v : r.left) peak = std::isfinite(v) ? std::fmax(peak, std::fabs(v)) : 1e30f;
        EXPECT_GT(peak, 1e-3f) << s.name;
        EXPECT_LT(peak, 4.0f) << s.name;
        const uint64_t hash = hashOf(r);
        EXPECT_EQ(hash, s.hash) << s.name << ": 0x" << std::hex << hash;
        device->destroy(1);
    }
}

TEST(GoldenRender, DelayOverASynthBitIdentical) {
    Device* synth = makeDevice(1, with(kRich, {{29, 0.0f}}));
    const Rendered dry = render(synth, {57, 64}, 8000, 40000);
    synth->destroy(1);
    Device* delay = makeDevice(
        6, {{0, 0.1f}, {1, 0.3f}, {2, 0.2f}, {3, 0.05f}, {4, 0.1f}, {5, 0.6f}, {6, 0.7f}, {7, 0.4f}, {8, 0.45f}});
    const uint64_t hash = hashOf(render(delay, {}, -1, 40000, &dry));
    EXPECT_EQ(hash, 0xa039aca4a964d55eull) << "0x" << std::hex << hash;
    delay->destroy(1);
}

}  // namespace
