// The song renderer on a generated song of the built-in song's shape: nine devices (three
// synths, a delay, five sample players), eight tracks into the master, about 1,700 notes over
// 152 s. Whole-song renders with 1 worker and with the pool of 3, and the worst chunk. Then
// songs of many empty tracks, whose cost per track must not grow with their number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "audio/song.h"
#include "sampler_block/gsm_encoder.h"
#include "sampler_block/sampler_block.h"
#include "song_writer/song_writer.h"
#include "synth/device_factory.h"

namespace sw = song_writer;

namespace {

constexpr double kSeconds = 152.0;
constexpr int kRate = 44100;

// The factory's defaults of a device type, with changes, as a generic block.
sw::DeviceDraft generic(int type, std::vector<std::pair<int, float>> changes) {
    Device* device = DeviceFactory(type);
    std::vector<float> values(static_cast<size_t>(device->parameterCount()));
    for (size_t i = 0; i < values.size(); ++i) values[i] = device->getParameter(static_cast<int>(i));
    device->destroy(1);
    for (auto [index, value] : changes) values[static_cast<size_t>(index)] = value;
    return {static_cast<uint8_t>(type), sw::genericBlock(values)};
}

// `count` notes of `length` frames spread evenly over the song, cycling through `notes`.
sw::PatternDraft spread(int count, uint32_t length, std::vector<uint8_t> notes) {
    std::vector<sw::Note> out;
    const double step = kSeconds * kRate / count;
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<uint32_t>(i * step), std::min(length, static_cast<uint32_t>(step) - 1),
                       notes[static_cast<size_t>(i) % notes.size()], 100});
    return sw::patternOf(out);
}

// A sampler holding two seconds of a decaying tone with some grit, looping off.
sw::DeviceDraft samplePlayer(double frequency) {
    std::vector<int16_t> pcm(2 * kRate);
    uint32_t noise = 1;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double grit = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.2;
        pcm[i] = static_cast<int16_t>((std::sin(2 * M_PI * frequency * t) + grit) * std::exp(-t) * 20000.0);
    }
    Device* sampler = DeviceFactory(kSamplerType);
    std::vector<float> values(static_cast<size_t>(sampler->parameterCount()));
    for (size_t i = 0; i < values.size(); ++i) values[i] = sampler->getParameter(static_cast<int>(i));
    sampler->destroy(1);
    const std::string block = buildSamplerBlock(encodeGsm(pcm), static_cast<uint32_t>(2 * pcm.size()), kRate, values);
    return {kSamplerType, std::vector<uint8_t>(block.begin(), block.end())};
}

const std::vector<uint8_t>& songBytes() {
    static const std::vector<uint8_t> bytes = [] {
        sw::SongDraft s;
        s.lengthSeconds = kSeconds;
        s.devices = {generic(kSynthInstrumentType, {{17, 0.3f}, {18, 0.4f}}),
                     generic(kSynthInstrumentType, {{29, 0.2f}, {30, 0.3f}}),
                     generic(kSynthInstrumentType, {{0, 1.0f}, {17, 0.5f}}),
                     generic(kStereoDelayType, {{6, 0.5f}, {8, 0.4f}}),
                     samplePlayer(60.0),
                     samplePlayer(220.0),
                     samplePlayer(440.0),
                     samplePlayer(330.0),
                     samplePlayer(110.0)};
        // Half the event counts of the built-in patterns: one note on and one off per note.
        s.patterns = {spread(523, 4000, {45, 48, 52, 57}),
                      spread(111, 20000, {57, 60, 64}),
                      spread(128, 30000, {36}),
                      spread(56, 60000, {38}),
                      spread(408, 3000, {42, 44, 46}),
                      spread(100, 44100, {49}),
                      spread(290, 8000, {60, 62, 64, 67}),
                      spread(100, 22050, {72, 76}),
                      {}};
        const float gains[8] = {0.46695f, 0.16830f, 1.0f, 3.98107f, 3.98107f, 1.45790f, 3.90998f, 0.22972f};
        const std::vector<uint32_t> chains[8] = {{0}, {1}, {4}, {5}, {6}, {7}, {8}, {2, 3}};
        for (uint32_t t = 0; t < 8; ++t) s.tracks.push_back({gains[t], {}, chains[t], t, {}});
        sw::TrackDraft master{1.0f, {}, {}, 8, {}};
        for (uint32_t t = 0; t < 8; ++t) master.inputs.push_back({t, 0, 1.0f});
        s.tracks.push_back(master);
        return sw::write(s);
    }();
    return bytes;
}

constexpr int64_t kSamples = 2 * static_cast<int64_t>(kSeconds * kRate);

void BM_WholeSong(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    std::vector<int16_t> out(200);
    for (auto _ : state) {
        state.PauseTiming();
        Song* song = new Song(SongSource{DeviceFactory, songBytes().data(), songBytes().size()}, workers);
        state.ResumeTiming();
        for (int64_t done = 0; done < kSamples; done += 200)
            song->renderChunk(out.data(), static_cast<int>(std::min<int64_t>(200, kSamples - done)));
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeSong)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every chunk of the song timed on its own with the pool of 3; the counters are the dearest
// chunk and the one at the 99.9th percentile, and the dearest as a share of the 100 frames
// (2.27 ms) it plays for. On a busy machine the dearest is mostly the scheduler's doing.
void BM_WorstChunk(benchmark::State& state) {
    std::vector<int16_t> out(200);
    std::vector<double> times;
    for (auto _ : state) {
        Song song(SongSource{DeviceFactory, songBytes().data(), songBytes().size()}, 3);
        for (int64_t done = 0; done < kSamples; done += 200) {
            const auto start = std::chrono::steady_clock::now();
            song.renderChunk(out.data(), 200);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    const double worst = times.back();
    state.counters["worst_chunk_us"] = worst * 1e6;
    state.counters["p999_chunk_us"] = times[times.size() * 999 / 1000] * 1e6;
    state.counters["worst_share_pct"] = worst / (100.0 / kRate) * 100.0;
}
BENCHMARK(BM_WorstChunk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One second of a song of `tracks` empty tracks into the master, on one worker, as a tool
// renders it; the counter is the cost of one track's chunk.
void BM_ManyTracks(benchmark::State& state) {
    const int tracks = static_cast<int>(state.range(0));
    sw::SongDraft s;
    s.lengthSeconds = 1.0;
    s.patterns = {{}};
    sw::TrackDraft master;
    for (int t = 0; t < tracks; ++t) {
        s.tracks.push_back({});
        master.inputs.push_back({static_cast<uint32_t>(t), 0, 1.0f});
    }
    s.tracks.push_back(master);
    const std::vector<uint8_t> bytes = sw::write(s);
    std::vector<int16_t> out(200);
    for (auto _ : state) {
        state.PauseTiming();
        Song* song = new Song(SongSource{DeviceFactory, bytes.data(), bytes.size()}, 1);
        state.ResumeTiming();
        for (int done = 0; done < 2 * kRate; done += 200) song->renderChunk(out.data(), 200);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
    state.counters["per_track_chunk"] =
        benchmark::Counter(static_cast<double>(tracks + 1) * kRate / 100 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ManyTracks)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
