// The song model: devices, note patterns and mixer tracks, loaded from the song byte stream
// and played chunk by chunk through its pool of render workers.
#pragma once

#include <cstdint>

#include "synth/device.h"

class Song;
class WorkerPool;

// What a song is loaded from: the device factory and the stream (laid out in song_stream.h).
struct SongSource {
    Device* (*create)(int type);
    const uint8_t* stream;
    uint64_t size;
};

struct PatternEvent {
    enum Kind : int32_t { kNoteOn = 0, kNoteOff = 1 };
    int32_t delta;  // frames since the previous event of the pattern
    int32_t kind;
    int32_t note;      // 0..127
    int32_t velocity;  // 0 for a note off
};

struct Pattern {
    int32_t eventCount;
    PatternEvent* events;
};

struct TrackInput {
    int32_t source;       // track index
    int32_t channelPair;  // 0 feeds buffers 0 and 1, 2 feeds buffers 2 and 3
    float gain;
};

struct AutomationPoint {
    int32_t time;  // absolute frames: the running sum of the stored deltas
    float value;   // normalised 0..1
};

// One parameter of one device, moved once per chunk along a line of points.
struct Automation {
    Device* device;
    int32_t parameter;
    int32_t pointCount;
    AutomationPoint* points;
    int32_t position;  // frames
    int32_t current;   // index of the first point later than the position

    // Sets the parameter for the chunk starting at the lane position, then moves on.
    void step(int frames);
};

struct Track {
    float* buffers[4];  // one second each; 0 and 1 the main pair, 2 and 3 the second pair
    int32_t inputCount;
    TrackInput* inputs;
    Song* song;
    float gain;
    int32_t chainLength;
    int32_t* chain;  // device indices in processing order
    int32_t pattern;
    int32_t automationCount;
    Automation* automations;
    int32_t framePosition;  // frames rendered so far
    int32_t eventTime;      // absolute frame of the last event delivered
    int32_t eventIndex;     // next event of the pattern

    // Notes, automation, inputs, devices in place, gain: one chunk of `frames`, written at
    // `bufferOffset` in the buffers and taking its inputs from the same offset.
    void render(int frames, int bufferOffset);
};

// A loaded song. The stream is taken as valid (see song_check.h for streams from outside
// the build). Loading allocates every buffer, device and thread; rendering allocates nothing.
// The song holds what it plays; its pool (worker_pool.h) decides who renders which track.
class Song {
  public:
    // Parses the stream, creates the devices and starts a pool of `workerCount` workers;
    // the thread that calls renderChunk is worker 0.
    Song(SongSource source, int workerCount);
    // Stops the workers, then releases devices, patterns, tracks and events in that order.
    ~Song();
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    int tempo() const { return tempoBpm; }
    int sampleRate() const { return rateHz; }
    double lengthSeconds() const { return lengthInSeconds; }

    // Fills out[0..n-1] with interleaved 16-bit left/right samples; n even, at most twice the
    // sample rate (one second: the tracks' buffers). The frames render in chunks of 100,
    // the last one shorter, exactly as one call per 200 samples would render them; the
    // workers share the whole region, one track at a time.
    void renderChunk(int16_t* out, int n);

    int32_t tempoBpm;
    int32_t rateHz;
    double lengthInSeconds;
    int32_t deviceCount;
    Device** devices;
    uint8_t* deviceTypes;  // each device's type code
    int32_t patternCount;
    Pattern* patterns;
    int32_t trackCount;
    Track* tracks;  // the last is the master

  private:
    WorkerPool* pool;
};
