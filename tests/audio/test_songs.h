// Probe devices that show what the track scheduler does, and helpers that write, load and
// render small songs.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/song.h"
#include "audio/song_stream.h"
#include "song_writer/song_writer.h"
#include "synth/allocate.h"
#include "synth/device_factory.h"

// What a probe device was told, in order. Written from the rendering threads.
struct Call {
    int chunk;  // the probe's process calls before this one
    bool on;
    int note;
    int velocity;
    int offset;
    bool operator==(const Call&) const = default;
};

inline std::mutex callsMutex;
inline std::vector<Call> calls;

// Type 100 records its notes. Type 101 writes parameter 0 (raw, no curve) to the left channel
// and its negation to the right of every frame it processes, so automation, mixing and the
// conversion show in the output.
constexpr int kRecorderType = 100;
constexpr int kConstantType = 101;

class ProbeDevice : public Device {
  public:
    explicit ProbeDevice(bool constant) : Device(1), constant_(constant) {}
    void noteOn(int note, int velocity, int offset) override { record({chunks_, true, note, velocity, offset}); }
    void noteOff(int note, int offset) override { record({chunks_, false, note, 0, offset}); }
    void setParameter(int index, float v) override {
        if (index == 0) value_ = v;
    }
    void process(double, float* const*, float* const* out, int frames) override {
        if (constant_)
            for (int i = 0; i < frames; ++i) {
                out[0][i] = value_;
                out[1][i] = -value_;
            }
        ++chunks_;
    }

  private:
    void record(const Call& call) {
        std::lock_guard<std::mutex> lock(callsMutex);
        calls.push_back(call);
    }
    bool constant_;
    int chunks_ = 0;
    float value_ = 0.0f;
};

// The product's factory, plus the two probes.
inline Device* probeFactory(int type) {
    if (type == kRecorderType) return allocate<ProbeDevice>(false);
    if (type == kConstantType) return allocate<ProbeDevice>(true);
    return DeviceFactory(type);
}

// Whether the one walk of the stream, which the loader follows, ends exactly at its last byte.
inline bool walksToItsEnd(const uint8_t* bytes, uint64_t size) {
    SongCheckResult result;
    SongStreamReader reader{bytes, size, 0, &result};
    SongStreamVisitor nothing;
    return walkSongStream(reader, nothing);
}

inline song_writer::DeviceDraft constantDevice(float value) {
    return {kConstantType, song_writer::genericBlock({value})};
}

// Owns the bytes a song was loaded from: devices may keep pointers into them.
struct LoadedSong {
    std::vector<uint8_t> bytes;
    Song* song = nullptr;
    LoadedSong(const song_writer::SongDraft& description, int workers) : bytes(song_writer::write(description)) {
        song = new Song(SongSource{probeFactory, bytes.data(), bytes.size()}, workers);
    }
    ~LoadedSong() { delete song; }
    LoadedSong(const LoadedSong&) = delete;
    LoadedSong& operator=(const LoadedSong&) = delete;

    // `frames` frames through renderChunk in chunks of at most 100.
    std::vector<int16_t> render(int frames) {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        for (int done = 0; done < frames; done += 100) {
            const int n = frames - done < 100 ? frames - done : 100;
            song->renderChunk(out.data() + 2 * done, 2 * n);
        }
        return out;
    }
};

// One track playing `pattern` on one device, into a master of gain 1.
inline song_writer::SongDraft oneTrackSong(song_writer::DeviceDraft device, song_writer::PatternDraft pattern,
                                           float gain = 1.0f) {
    song_writer::SongDraft s;
    s.lengthSeconds = 1.0;
    s.devices = {device};
    s.patterns = {pattern, {}};
    s.tracks = {{gain, {}, {0}, 0, {}}, {1.0f, {{0, 0, 1.0f}}, {}, 1, {}}};
    return s;
}
