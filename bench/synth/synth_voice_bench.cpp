// Cost of one synth voice per frame: three oscillators, the filter and three envelopes,
// with the pitch and the cutoff held still or moving every frame.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "synth/device_factory.h"
#include "synth/sine_table.h"
#include "synth/synth_instrument.h"

namespace {

constexpr int kFrames = 1024;

enum Motion { kStill, kVibrato, kFilterSweep, kEverything };

// Three sounding oscillators (saw, half-pulse, pulse) with a long sustain; `motion` adds
// per-frame movement of the pitch and/or the cutoff.
void voiceFrame(benchmark::State& state, Motion motion) {
    fillSineTableAndResetNoise();
    Device* device = DeviceFactory(1);
    device->setSampleRate(44100.0f);
    std::vector<std::pair<int, float>> set = {
        {2, 1.0f},  {5, 0.5f},  {7, 0.8f},  {8, 0.5f},  {9, 0.1f},  {10, 1.0f},
        {11, 0.3f}, {12, 0.6f}, {13, 0.3f}, {17, 0.6f}, {18, 0.4f}, {22, 1.0f},
    };
    if (motion == kVibrato || motion == kEverything) set.insert(set.end(), {{32, 0.5f}, {33, 0.3f}});
    // A 5-second filter attack moves the cutoff on every frame of the run.
    if (motion == kFilterSweep || motion == kEverything) set.insert(set.end(), {{19, 0.9f}, {24, 1.0f}});
    if (motion == kEverything) set.insert(set.end(), {{15, 0.2f}});
    for (const auto& [index, value] : set) device->setParameter(index, value);
    auto* synth = static_cast<SynthInstrument*>(device);
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    synth->noteOn(57, 100, 0);
    synth->process(0.0, channels, channels, 1);
    Voice* voice = synth->voices[0];
    int64_t rendered = 0;
    for (auto _ : state) {
        voice->render(0.0, channels, kFrames);
        benchmark::DoNotOptimize(left.data());
        // Restart the envelopes about every 3 seconds, so the sweep stays in its attack.
        if (++rendered % 128 == 0) voice->startNote(57, 100, 0.0f, 0.5f);
    }
    state.counters["per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    device->destroy(1);
}

void BM_SynthVoiceStill(benchmark::State& state) { voiceFrame(state, kStill); }
void BM_SynthVoiceVibrato(benchmark::State& state) { voiceFrame(state, kVibrato); }
void BM_SynthVoiceFilterSweep(benchmark::State& state) { voiceFrame(state, kFilterSweep); }
void BM_SynthVoiceEverything(benchmark::State& state) { voiceFrame(state, kEverything); }

BENCHMARK(BM_SynthVoiceStill);
BENCHMARK(BM_SynthVoiceVibrato);
BENCHMARK(BM_SynthVoiceFilterSweep);
BENCHMARK(BM_SynthVoiceEverything);

// The instrument around one voice: queue and pool scans per 100-frame chunk, as a song runs.
void BM_SynthInstrumentOneVoiceChunks(benchmark::State& state) {
    fillSineTableAndResetNoise();
    Device* device = DeviceFactory(1);
    device->setSampleRate(44100.0f);
    for (const auto& [index, value] : std::vector<std::pair<int, float>>{{7, 0.8f}, {12, 0.6f}, {22, 1.0f}})
        device->setParameter(index, value);
    std::vector<float> left(100), right(100);
    float* channels[2] = {left.data(), right.data()};
    device->noteOn(57, 100, 0);
    for (auto _ : state) {
        device->process(0.0, channels, channels, 100);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["per_frame"] =
        benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    device->destroy(1);
}
BENCHMARK(BM_SynthInstrumentOneVoiceChunks);

}  // namespace
