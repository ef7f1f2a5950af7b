// Whole renders compared bit for bit with hashes recorded from the first, straightforward
// implementation (before the render loops were optimised): any change of arithmetic, order
// or state handling in the optimised code shows up here.
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"
#include "runtime/math.h"
#include "sampler_fixture.h"

namespace {

// Plays a few notes on a fresh device for each table row and reduces the finished render to one
// 64-bit hash, which must equal the value stored in the row. A row goes through makeDevice, render
// and hashOf, with a coarse level check on the left channel in between, which tells a silent or
// runaway render from one that merely differs. The delay test chains two devices, feeding a
// finished synth render in as input. Patches are lists of index and value pairs, and variants are
// made by appending to a base list.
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

// The base is taken by value, so kRich itself stays unchanged. Overrides go at the end and the
// earlier pair with the same index stays in the list, so an override counts only if the pairs are
// applied in order, the last one winning.
std::vector<std::pair<int, float>> with(std::vector<std::pair<int, float>> base,
                                        const std::vector<std::pair<int, float>>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

TEST(GoldenRender, BitIdenticalToTheReferenceImplementation) {
    // Index 29 at 0.14 gives the three unison voices of kRich; the rows that append 29 at 0 play
    // one voice per note.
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
        // Built anew for each row, so no voice or envelope carries over from the row before.
        Device* device = makeDevice(s.type, s.set);
        const Rendered r = render(device, s.notes, s.offFrame, s.frames);
        float peak = 0.0f;
        // fmax ignores a NaN operand, so a plain maximum would hide one. A non-finite sample sets
        // the peak to 1e30 instead, which later finite samples cannot lower, and the upper bound
        // below then fails.
        for (float v : r.left) peak = std::isfinite(v) ? std::fmax(peak, std::fabs(v)) : 1e30f;
        EXPECT_GT(peak, 1e-3f) << s.name;
        EXPECT_LT(peak, 4.0f) << s.name;
        const uint64_t hash = hashOf(r);
        // The message prints the hash in hex, the form the table uses.
        EXPECT_EQ(hash, s.hash) << s.name << ": 0x" << std::hex << hash;
        device->destroy(1);
    }
}

TEST(GoldenRender, DelayOverASynthBitIdentical) {
    // Rendered to the end first, because the delay reads the whole 40000 frames as its input. The
    // notes stop at frame 8000, so most of the run is tail and echoes.
    Device* synth = makeDevice(1, with(kRich, {{29, 0.0f}}));
    const Rendered dry = render(synth, {57, 64}, 8000, 40000);
    synth->destroy(1);
    Device* delay = makeDevice(
        6, {{0, 0.1f}, {1, 0.3f}, {2, 0.2f}, {3, 0.05f}, {4, 0.1f}, {5, 0.6f}, {6, 0.7f}, {7, 0.4f}, {8, 0.45f}});
    // The delay gets no notes, hence the empty list and -1 for the note-off frame.
    const uint64_t hash = hashOf(render(delay, {}, -1, 40000, &dry));
    EXPECT_EQ(hash, 0xa039aca4a964d55eull) << "0x" << std::hex << hash;
    delay->destroy(1);
}

// The sampler's renders, recorded from its first implementation, over a fixed synthetic
// sample (a decaying chirp with noise), so that later work on the voice keeps every bit.
TEST(GoldenRender, SamplerBitIdentical) {
    std::vector<float> chirp(6000);
    // The standard fixes the output of mt19937 for a given seed but not the algorithm of its
    // distributions, so the noise is formed with a plain remainder.
    std::mt19937 random(5);
    for (size_t i = 0; i < chirp.size(); ++i) {
        // The runtime's own sine, so the sample is the same wherever the test runs.
        const double t = static_cast<double>(i);
        // Falls from 1 at the first frame to about 0.25 at the last, where t / 12000 is nearly
        // 0.5.
        const double fade = (1.0 - t / 12000.0) * (1.0 - t / 12000.0);
        // The phase grows with the square of t, so the step per frame rises from 0.01 to about
        // 0.034 radians. The remainder runs from 0 to 2000, which makes the noise -0.05 to 0.05.
        chirp[i] = static_cast<float>(fade * rtSin(t * (0.01 + t * 2e-6)) +
                                      0.05 * (static_cast<double>(random() % 2001) / 1000.0 - 1.0));
    }
    using P = Sampler::Parameter;
    // Shared by the two looped rows; the last of them puts the filter mode back to 0 by appending
    // it again.
    const std::vector<std::pair<int, float>> swept = {
        {P::kFilterMode, 0.67f},      {P::kFilterCutoff, 0.3f},    {P::kFilterResonance, 0.8f},
        {P::kFilterEnvAmount, 0.95f}, {P::kFilterEnvAttack, 0.1f}, {P::kFilterEnvDecay, 0.2f},
        {P::kFilterEnvSustain, 0.3f}, {P::kAmpAttack, 0.05f},      {P::kAmpRelease, 0.2f},
    };
    const Scenario scenarios[] = {
        {"sampler defaults", 12, {}, {60, 67}, 3000, 8000, 0x412c5fc283f95e8d},
        {"sampler ping-pong reversed, swept, unison",
         12,
         with(swept, {{P::kLoopMode, 1.0f},
                      {P::kLoopStart, 0.2f},
                      {P::kLoopLength, 0.3f},
                      {P::kReverse, 1.0f},
                      {P::kStart, 0.1f},
                      {P::kUnisonCount, 0.14f},
                      {P::kUnisonDetune, 0.3f},
                      {P::kUnisonSpread, 0.9f},
                      {P::kCoarse, 0.6f},
                      {P::kFine, 0.37f}}),
         {55, 62},
         20000,
         30000,
         0x67bc50e367e49389},
        {"sampler mono glide in a forward loop",
         12,
         with(swept, {{P::kLoopMode, 0.5f},
                      {P::kLoopStart, 0.5f},
                      {P::kLoopLength, 0.25f},
                      {P::kVoiceMode, 1.0f},
                      {P::kGlideTime, 0.3f},
                      {P::kInterpolation, 0.0f},
                      {P::kFilterMode, 0.0f},
                      {P::kVolume, 1.0f}}),
         {48, 60, 67},
         15000,
         25000,
         0x3aaabbf5a197fe4d},
    };
    for (const Scenario& s : scenarios) {
        Device* device = makeDevice(s.type, s.set);
        // The notes need sample data to play, so it is handed over before the render. The cast
        // holds because each row here has type 12.
        holdSample(static_cast<Sampler*>(device), chirp);
        const Rendered r = render(device, s.notes, s.offFrame, s.frames, nullptr, 90);
        float peak = 0.0f;
        for (float v : r.left) peak = std::isfinite(v) ? std::fmax(peak, std::fabs(v)) : 1e30f;
        EXPECT_GT(peak, 1e-3f) << s.name;
        EXPECT_LT(peak, 4.0f) << s.name;
        const uint64_t hash = hashOf(r);
        EXPECT_EQ(hash, s.hash) << s.name << ": 0x" << std::hex << hash;
        device->destroy(1);
    }
}

}  // namespace
