// The built-in song itself: the whole 152 s with 1 worker and with the pool of 3, and the
// dearest 100-frame chunk on the pool. Goals: the pool at least 50x real time, no chunk over
// 5 % of the 2.27 ms it plays for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "audio/built_in_song.h"

namespace {

int64_t songSamples(const Song& song) {
    return 2 * static_cast<int64_t>(std::trunc(song.lengthSeconds() * song.sampleRate()));
}

void BM_BuiltInSong(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    std::vector<int16_t> out(200);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Song* song = new Song(builtInSong(), workers);
        const int64_t samples = songSamples(*song);
        seconds = song->lengthSeconds();
        state.ResumeTiming();
        for (int64_t done = 0; done < samples; done += 200)
            song->renderChunk(out.data(), static_cast<int>(std::min<int64_t>(200, samples - done)));
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuiltInSong)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every chunk timed on its own with the pool of 3: the dearest, and the 99.9th percentile,
// which a busy machine's scheduling moves less, each also as a share of its 2.27 ms.
void BM_BuiltInSongWorstChunk(benchmark::State& state) {
    std::vector<int16_t> out(200);
    std::vector<double> times;
    for (auto _ : state) {
        Song song(builtInSong(), 3);
        const int64_t samples = songSamples(song);
        for (int64_t done = 0; done < samples; done += 200) {
            const auto start = std::chrono::steady_clock::now();
            song.renderChunk(out.data(), static_cast<int>(std::min<int64_t>(200, samples - done)));
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    const double chunk = 100.0 / 44100.0;
    state.counters["worst_chunk_us"] = times.back() * 1e6;
    state.counters["worst_share_pct"] = times.back() / chunk * 100.0;
    state.counters["p999_chunk_us"] = times[times.size() * 999 / 1000] * 1e6;
    state.counters["p999_share_pct"] = times[times.size() * 999 / 1000] / chunk * 100.0;
}
BENCHMARK(BM_BuiltInSongWorstChunk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
