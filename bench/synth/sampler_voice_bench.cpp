// Cost of one sampler voice per frame (linear interpolation through the filter, the loop
// wrapping, the cutoff held or swept by its envelope), and of expanding a sample of the
// song's largest size.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "synth/device_factory.h"
#include "synth/gsm_sample.h"
#include "synth/sampler.h"
#include "synth/sine_table.h"

namespace {

constexpr int kFrames = 1024;

// 278 blocks of GSM data with a record of 44,100 Hz mono, as a block stores them.
struct StoredSample {
    std::vector<uint8_t> gsm = std::vector<uint8_t>(278 * 65);
    uint8_t record[20] = {49, 0, 1, 0, 0x44, 0xac, 0, 0, 0xfd, 0x22, 0, 0, 65, 0, 0, 0, 2, 0, 0x40, 0x01};
    StoredSample() {
        std::mt19937 random(3);
        for (uint8_t& byte : gsm) byte = static_cast<uint8_t>(random());
    }
};

void samplerFrame(benchmark::State& state, bool sweep) {
    fillSineTableAndResetNoise();
    Device* device = DeviceFactory(kSamplerType);
    device->setSampleRate(44100.0f);
    auto* sampler = static_cast<Sampler*>(device);
    const StoredSample stored;
    sampler->sample =
        GsmSample::expand(stored.gsm.data(), static_cast<uint32_t>(stored.gsm.size()), 1u << 20, stored.record);
    std::vector<std::pair<int, float>> set = {{Sampler::kLoopMode, 0.5f},        {Sampler::kLoopStart, 0.25f},
                                              {Sampler::kLoopLength, 0.5f},      {Sampler::kFilterCutoff, 0.6f},
                                              {Sampler::kFilterResonance, 0.4f}, {Sampler::kFine, 0.53f}};
    // A 5-second filter attack moves the cutoff on every frame of the run.
    if (sweep) set.insert(set.end(), {{Sampler::kFilterEnvAmount, 0.9f}, {Sampler::kFilterEnvAttack, 1.0f}});
    for (const auto& [index, value] : set) device->setParameter(index, value);
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    device->noteOn(57, 100, 0);
    device->process(0.0, channels, channels, 1);
    Voice* voice = sampler->voices[0];
    int64_t rendered = 0;
    for (auto _ : state) {
        voice->render(0.0, channels, kFrames);
        benchmark::DoNotOptimize(left.data());
        // Restart the envelopes about every 3 seconds, so the sweep stays in its attack.
        if (++rendered % 128 == 0) voice->startNote(57, 100, 0.0f, 0.5f);
    }
    // A voice that stopped early would make the figure meaningless.
    if (!voice->active) state.SkipWithError("the voice ended");
    state.counters["per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    device->destroy(1);
}

void BM_SamplerVoiceLinearFiltered(benchmark::State& state) { samplerFrame(state, false); }
void BM_SamplerVoiceLinearFilterSweep(benchmark::State& state) { samplerFrame(state, true); }
BENCHMARK(BM_SamplerVoiceLinearFiltered);
BENCHMARK(BM_SamplerVoiceLinearFilterSweep);

void BM_GsmExpand278Blocks(benchmark::State& state) {
    const StoredSample stored;
    for (auto _ : state) {
        GsmSample* sample =
            GsmSample::expand(stored.gsm.data(), static_cast<uint32_t>(stored.gsm.size()), 1u << 20, stored.record);
        benchmark::DoNotOptimize(sample->samples);
        sample->destroy();
    }
}
BENCHMARK(BM_GsmExpand278Blocks)->Unit(benchmark::kMicrosecond);

}  // namespace
