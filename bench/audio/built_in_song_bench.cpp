// The built-in song itself: the whole 152 s with 1 worker and with the pool of 3, in calls
// of one chunk (as the tools render) and of three (as the stream does), the dearest 100-frame
// chunk on the pool, regions in the stream's rhythm, the floor the work itself sets for a
// chunk, and the pad, its dearest track, alone. Goals: the pool at least 50x real time and
// never slower than one worker, also beside busy processes (bench/audio/under_load.sh); no
// region's 99.9th percentile over 5 % of the time it plays for.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "audio/built_in_song.h"
#include "audio/denormal_guard.h"
#include "platform/threads.h"

namespace {

int64_t songSamples(const Song& song) {
    return 2 * static_cast<int64_t>(std::trunc(song.lengthSeconds() * song.sampleRate()));
}

void BM_BuiltInSong(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    const int64_t call = state.range(1);
    std::vector<int16_t> out(static_cast<size_t>(call));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Song* song = new Song(builtInSong(), workers);
        const int64_t samples = songSamples(*song);
        seconds = song->lengthSeconds();
        state.ResumeTiming();
        for (int64_t done = 0; done < samples; done += call)
            song->renderChunk(out.data(), static_cast<int>(std::min<int64_t>(call, samples - done)));
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuiltInSong)
    ->ArgsProduct({{1, 3}, {200, 600}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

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
    state.counters["p50_chunk_us"] = times[times.size() / 2] * 1e6;
    state.counters["p90_chunk_us"] = times[times.size() * 9 / 10] * 1e6;
    state.counters["p99_chunk_us"] = times[times.size() * 99 / 100] * 1e6;
    state.counters["worst_chunk_us"] = times.back() * 1e6;
    state.counters["worst_share_pct"] = times.back() / chunk * 100.0;
    state.counters["p999_chunk_us"] = times[times.size() * 999 / 1000] * 1e6;
    state.counters["p999_share_pct"] = times[times.size() * 999 / 1000] / chunk * 100.0;
}
BENCHMARK(BM_BuiltInSongWorstChunk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same chunks over five renders with the pool of 3, each keeping its least time: what
// the pool itself costs chunk by chunk, apart from the interference of the moment (other
// processes, a neighbour on a shared host), which only ever adds.
void BM_BuiltInSongLeastChunk(benchmark::State& state) {
    constexpr int kRuns = 5;
    std::vector<int16_t> out(200);
    std::vector<double> least;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            Song song(builtInSong(), 3);
            const int64_t samples = songSamples(song);
            least.resize(static_cast<size_t>((samples + 199) / 200), 1e300);
            size_t chunk = 0;
            for (int64_t done = 0; done < samples; done += 200, ++chunk) {
                const auto start = std::chrono::steady_clock::now();
                song.renderChunk(out.data(), static_cast<int>(std::min<int64_t>(200, samples - done)));
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                least[chunk] = std::min(least[chunk], took);
            }
        }
    }
    std::sort(least.begin(), least.end());
    const double chunk = 100.0 / 44100.0;
    state.counters["least_p50_us"] = least[least.size() / 2] * 1e6;
    state.counters["least_p999_us"] = least[least.size() * 999 / 1000] * 1e6;
    state.counters["least_max_us"] = least.back() * 1e6;
    state.counters["least_max_share_pct"] = least.back() / chunk * 100.0;
}
BENCHMARK(BM_BuiltInSongLeastChunk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Regions as the stream asks for them: three chunks in one call (about the 1,000 bytes it
// waits for), then its 3 ms sleep. Between regions the helpers have stopped watching their
// events and sleep, so a region pays for waking them; on a crowded machine that wake-up
// waits for a free core. Over the song's first 1,000 regions (6.8 s), with 1 worker and with
// the pool of 3; the share is of the 6.8 ms a region plays for. The second argument renders
// on a thread that asks for the stream thread's raised priority, as the show's does; what is
// granted depends on who runs the bench (see the "raised" counter: 1 when it was granted).
struct RegionRun {
    int workers;
    std::vector<double> times;
    bool raised = false;
};

bool runsRaised() {
    sched_param parameter{};
    int policy = 0;
    if (pthread_getschedparam(pthread_self(), &policy, &parameter) == 0 && policy != SCHED_OTHER) return true;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    return errno == 0 && nice < 0;
}

void renderRegions(void* raw) {
    RegionRun* run = static_cast<RegionRun*>(raw);
    run->raised = runsRaised();
    std::vector<int16_t> out(600);
    Song song(builtInSong(), run->workers);
    for (int region = 0; region < 1000; ++region) {
        const auto start = std::chrono::steady_clock::now();
        song.renderChunk(out.data(), 600);
        run->times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

void BM_BuiltInSongRegions(benchmark::State& state) {
    RegionRun run{static_cast<int>(state.range(0)), {}};
    const bool onAStreamThread = state.range(1) != 0;
    for (auto _ : state) {
        if (onAStreamThread)
            threadJoin(threadCreate(renderRegions, &run, true));
        else
            renderRegions(&run);
    }
    std::vector<double>& times = run.times;
    std::sort(times.begin(), times.end());
    const double regionMicroseconds = 300.0 / 44100.0 * 1e6;
    state.counters["raised"] = run.raised ? 1 : 0;
    state.counters["p50_us"] = times[times.size() / 2];
    state.counters["p999_us"] = times[times.size() * 999 / 1000];
    state.counters["p999_share_pct"] = times[times.size() * 999 / 1000] / regionMicroseconds * 100.0;
    state.counters["worst_share_pct"] = times.back() / regionMicroseconds * 100.0;
}
BENCHMARK(BM_BuiltInSongRegions)
    ->ArgsProduct({{1, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

double threadCpuMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}

// What the work alone costs, apart from scheduling: every track of every chunk rendered in
// turn on this thread and timed in thread CPU time, which a preempted thread does not spend.
// The song is rendered five times and each track's chunk keeps its least cost: a neighbour's
// interference (shared caches, interrupts) only ever adds. A worker renders a track whole,
// so no pool finishes a chunk sooner than its dearest source track plus the master; that
// floor's distribution is reported, with the track that set it most often among the chunks
// whose floor is over 5 %.
void BM_BuiltInSongChunkFloor(benchmark::State& state) {
    constexpr int kRuns = 5;
    std::vector<double> floors;
    std::vector<int> dearest;
    for (auto _ : state) {
        std::vector<double> least;
        int tracks = 0;
        int64_t chunks = 0;
        for (int run = 0; run < kRuns; ++run) {
            Song song(builtInSong(), 1);
            DenormalGuard guard;
            tracks = song.trackCount;
            chunks = songSamples(song) / 200;
            least.resize(static_cast<size_t>(chunks * tracks), 1e300);
            for (int64_t c = 0; c < chunks; ++c)
                for (int t = 0; t < tracks; ++t) {
                    const double start = threadCpuMicroseconds();
                    song.tracks[t].render(100, 0);
                    double& cost = least[static_cast<size_t>(c * tracks + t)];
                    cost = std::min(cost, threadCpuMicroseconds() - start);
                }
        }
        const int master = tracks - 1;
        floors.clear();
        dearest.assign(static_cast<size_t>(tracks), 0);
        for (int64_t c = 0; c < chunks; ++c) {
            const double* cost = &least[static_cast<size_t>(c * tracks)];
            const int sourceTrack = static_cast<int>(std::max_element(cost, cost + master) - cost);
            floors.push_back(cost[sourceTrack] + cost[master]);
            if (floors.back() > 0.05 * 100.0 / 44100.0 * 1e6) ++dearest[static_cast<size_t>(sourceTrack)];
        }
    }
    std::sort(floors.begin(), floors.end());
    state.counters["floor_p50_us"] = floors[floors.size() / 2];
    state.counters["floor_p99_us"] = floors[floors.size() * 99 / 100];
    state.counters["floor_p999_us"] = floors[floors.size() * 999 / 1000];
    state.counters["floor_max_us"] = floors.back();
    state.counters["floor_max_share_pct"] = floors.back() / (100.0 / 44100.0 * 1e6) * 100.0;
    int over = 0;
    for (int count : dearest) over += count;
    state.counters["chunks_over_5pct"] = over;
    state.counters["their_dearest_track"] =
        static_cast<double>(std::max_element(dearest.begin(), dearest.end()) - dearest.begin());
}
BENCHMARK(BM_BuiltInSongChunkFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The song's pad, the dearest instrument, alone: a four-note chord of three unison voices
// each, struck again every 2.27 s while the last one still sounds its release, so its
// envelopes and its cutoff move as they do in the song.
void BM_BuiltInSongPadChord(benchmark::State& state) {
    Song song(builtInSong(), 1);
    DenormalGuard guard;
    Device* pad = song.devices[1];
    std::vector<float> left(100), right(100);
    float* channels[2] = {left.data(), right.data()};
    int64_t rendered = 0;
    for (auto _ : state) {
        if (rendered % 1000 == 0) {
            for (int note : {57, 60, 64, 67}) pad->noteOff(note, 0);
            for (int note : {57, 60, 64, 67}) pad->noteOn(note, 100, 1);
        }
        ++rendered;
        pad->process(0.0, channels, channels, 100);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["per_chunk"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuiltInSongPadChord)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
