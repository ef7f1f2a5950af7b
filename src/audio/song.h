// The song model: devices, note patterns and mixer tracks, loaded from the song byte stream,
// with the pool of render workers that plays it chunk by chunk.
#pragma once

#include <atomic>
#include <cstdint>

#include "synth/device.h"

struct PlatformThread;
struct PlatformEvent;
class Song;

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
class Song {
  public:
    // Parses the stream, creates the devices and starts `workerCount` - 1 worker threads;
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
    // One wake-up of worker `index` (1 and up): helps with the current region until no track
    // of it is left to claim. False once the song is shutting down.
    bool workerStep(int index);

    int32_t tempoBpm;
    int32_t rateHz;
    double lengthInSeconds;
    int32_t deviceCount;
    Device** devices;
    uint8_t* deviceTypes;  // each device's type code
    int32_t patternCount;
    Pattern* patterns;
    int32_t trackCount;
    Track* tracks;
    // Each track's progress: twice the regions it has rendered, plus 1 while a worker renders
    // one. A region's number is thus part of every claim, so a worker that wakes after its
    // region has ended can claim nothing of the next one by mistake.
    std::atomic<int32_t>* states;

    int32_t workerCount;
    PlatformThread** workers;  // workerCount - 1 threads, for workers 1 and up
    std::atomic<bool> quit;
    PlatformEvent** workerEvents;     // one auto-reset event per worker; 0 is unused
    int32_t* order;                   // track indices with every source before its listeners
    uint32_t region;                  // the region worker 0 renders or last rendered
    std::atomic<uint64_t> job;        // that region's number in the high word, its frames in the low
    std::atomic<int32_t> tracksLeft;  // tracks of the region not yet rendered
    // What a frame has cost worker 0 lately alone and with the pool, in counter ticks (0
    // before it knows), and the try of the other way that runs for `trialFrames` more frames.
    double soloCost;
    double poolCost;
    bool trialPooled;
    int64_t trialFrames;
    int64_t sinceTrial;     // frames since the last try began
    int64_t lastRegionEnd;  // performance counter when worker 0 last finished a region

  private:
    void startWorkers();
    void orderTracks();
    // Claims and renders tracks of `regionNumber` until none is left to claim; worker 0
    // (`untilDone`) also waits for the others' to finish.
    void renderRegion(uint32_t regionNumber, int frames, bool untilDone);
    // Whether worker 0 shares the next region of `frames`, which it may.
    bool choosePool(int frames);
};
