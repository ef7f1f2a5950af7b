// Cost of the stereo delay per frame: two delay lines and four filter steps.
#include <benchmark/benchmark.h>

#include <vector>

#include "synth/device_factory.h"
#include "synth/noise.h"
#include "synth/sine_table.h"

namespace {

void BM_StereoDelayFrame(benchmark::State& state) {
    fillSineTableAndResetNoise();
    Device* delay = DeviceFactory(6);
    delay->setSampleRate(44100.0f);
    delay->setTempo(120);
    delay->setParameter(4, 0.1f);
    delay->setParameter(5, 0.7f);
    delay->setParameter(7, 0.3f);
    constexpr int kFrames = 1024;
    std::vector<float> source(kFrames);
    for (float& v : source) v = NextRandom();
    std::vector<float> left(kFrames), right(kFrames);
    // Output kept apart from the input, so every call gets the same noise without a copy.
    float* input[2] = {source.data(), source.data()};
    float* output[2] = {left.data(), right.data()};
    for (auto _ : state) {
        delay->process(0.0, input, output, kFrames);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delay->destroy(1);
}
BENCHMARK(BM_StereoDelayFrame);

}  // namespace
