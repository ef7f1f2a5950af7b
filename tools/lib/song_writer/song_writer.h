// The one writer of the song byte stream: a song described field by field, written out
// exactly as given (no checks), for the song compiler, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace song_writer {

struct Device {
    uint8_t type = 0;            // factory type code: 1 synth, 6 delay, 12 sampler
    std::vector<uint8_t> block;  // the saved block, written after its u32 size
};

struct Event {
    uint32_t delta = 0;  // frames since the previous event of the pattern
    uint8_t note = 0;    // 0..127
    bool off = false;    // a note off carries no velocity byte
    uint8_t velocity = 100;
};

struct Pattern {
    std::vector<Event> events;
};

struct Input {
    uint32_t source = 0;       // track index
    uint32_t channelPair = 0;  // 0 main pair, 2 second pair
    float gain = 1.0f;
};

struct Point {
    uint32_t delta = 0;  // frames since the previous point of the lane
    uint8_t value = 0;   // v / 255
};

struct Lane {
    uint32_t position = 0;   // entry of the track's chain
    uint32_t parameter = 0;  // parameter index of that device
    std::vector<Point> points;
};

struct Track {
    float gain = 1.0f;
    std::vector<Input> inputs;
    std::vector<uint32_t> chain;  // device indices
    uint32_t pattern = 0;
    std::vector<Lane> lanes;
};

struct Song {
    uint32_t tempo = 120;
    uint32_t sampleRate = 44100;
    double lengthSeconds = 0.0;
    std::vector<Device> devices;
    std::vector<Pattern> patterns;
    std::vector<Track> tracks;  // the last is the master
};

// A note with absolute times, for building patterns.
struct Note {
    uint32_t start = 0;   // frame of the note on
    uint32_t length = 0;  // frames until the note off
    uint8_t note = 0;
    uint8_t velocity = 100;
};

// The stream's bytes, little-endian, items unaligned and in the stream's order.
std::vector<uint8_t> write(const Song& song);

// The generic device block: the values as f32 in index order, then the block length.
std::vector<uint8_t> genericBlock(const std::vector<float>& values);

// Note ons and offs in time order as delta-coded events. At one frame, offs come before
// ons, and otherwise events keep the order of `notes`.
Pattern patternOf(const std::vector<Note>& notes);

}  // namespace song_writer
