// The one writer of the song byte stream: a song drafted field by field (SongDraft and its
// parts, in the order of audio/song_stream.h), written out exactly as given (no checks), for
// the song compiler, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace song_writer {

struct DeviceDraft {
    uint8_t type = 0;            // a type code of synth/device_kinds.h
    std::vector<uint8_t> block;  // the saved block, written after its u32 size
    bool operator==(const DeviceDraft&) const = default;
};

struct EventDraft {
    uint32_t delta = 0;  // frames since the previous event of the pattern
    uint8_t note = 0;    // 0..127
    bool off = false;    // a note off carries no velocity byte
    uint8_t velocity = 100;
    bool operator==(const EventDraft&) const = default;
};

struct PatternDraft {
    std::vector<EventDraft> events;
    bool operator==(const PatternDraft&) const = default;
};

struct InputDraft {
    uint32_t source = 0;       // track index
    uint32_t channelPair = 0;  // 0 main pair, 2 second pair
    float gain = 1.0f;
    bool operator==(const InputDraft&) const = default;
};

struct PointDraft {
    uint32_t delta = 0;  // frames since the previous point of the lane
    uint8_t value = 0;   // v / 255
    bool operator==(const PointDraft&) const = default;
};

struct LaneDraft {
    uint32_t position = 0;   // entry of the track's chain
    uint32_t parameter = 0;  // parameter index of that device
    std::vector<PointDraft> points;
    bool operator==(const LaneDraft&) const = default;
};

struct TrackDraft {
    float gain = 1.0f;
    std::vector<InputDraft> inputs;
    std::vector<uint32_t> chain;  // device indices
    uint32_t pattern = 0;
    std::vector<LaneDraft> lanes;
    bool operator==(const TrackDraft&) const = default;
};

struct SongDraft {
    uint32_t tempo = 120;
    uint32_t sampleRate = 44100;
    double lengthSeconds = 0.0;
    std::vector<DeviceDraft> devices;
    std::vector<PatternDraft> patterns;
    std::vector<TrackDraft> tracks;  // the last is the master
    bool operator==(const SongDraft&) const = default;
};

// A note with absolute times, for building patterns.
struct Note {
    uint32_t start = 0;   // frame of the note on
    uint32_t length = 0;  // frames until the note off
    uint8_t note = 0;
    uint8_t velocity = 100;
};

// The stream's bytes, little-endian, items unaligned and in the stream's order.
std::vector<uint8_t> write(const SongDraft& song);

// The generic device block: the values as f32 in index order, then the block length.
std::vector<uint8_t> genericBlock(const std::vector<float>& values);

// Note ons and offs in time order as delta-coded events. At one frame, offs come before
// ons, and otherwise events keep the order of `notes`.
PatternDraft patternOf(const std::vector<Note>& notes);

}  // namespace song_writer
