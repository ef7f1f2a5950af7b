// A song's life: its load from the byte stream (devices, patterns and tracks as the walk
// reads them), its rendering through the pool into 16-bit samples, and its release.
#include "audio/song.h"

#include "audio/song_stream.h"
#include "audio/worker_pool.h"
#include "synth/sine_table.h"

namespace {

// The master's float sample as 16 bits: the product in float, truncated toward zero, then
// clamped. Values beyond the 16-bit range (and NaN) are decided before the conversion, which
// would be undefined for them; within range the result is the truncation itself.
int16_t toPcm(float sample) {
    const float v = sample * 32767.0f;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    if (v != v) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

// Builds the song's model from a stream taken as valid.
struct Loader : SongStreamVisitor {
    Song& song;
    Device* (*create)(int);
    Track* current = nullptr;  // the track being read
    Automation* currentLane = nullptr;
    int32_t laneTime = 0;

    Loader(Song& target, Device* (*factory)(int)) : song(target), create(factory) {}

    void header(const StreamHeader& h) {
        song.tempoBpm = static_cast<int32_t>(h.tempo);
        song.rateHz = static_cast<int32_t>(h.sampleRate);
        song.lengthInSeconds = h.lengthSeconds;
    }

    void deviceCount(uint32_t n) {
        song.deviceCount = static_cast<int32_t>(n);
        song.devices = new Device*[n]();
        song.deviceTypes = new uint8_t[n]();
    }

    void device(const StreamDevice& d) {
        Device* device = create(d.type);
        device->setSampleRate(static_cast<float>(song.rateHz));
        device->setTempo(song.tempoBpm);
        device->loadParameters(d.block, static_cast<int>(d.size));
        song.devices[d.index] = device;
        song.deviceTypes[d.index] = d.type;
    }

    void patternCount(uint32_t n) {
        song.patternCount = static_cast<int32_t>(n);
        song.patterns = new Pattern[n]();
    }

    void pattern(uint32_t index, uint32_t eventCount) {
        Pattern& pattern = song.patterns[index];
        pattern.eventCount = 0;
        pattern.events = new PatternEvent[eventCount];
    }

    void event(const StreamEvent& e) {
        Pattern& pattern = song.patterns[e.pattern];
        PatternEvent& event = pattern.events[pattern.eventCount++];
        event.delta = static_cast<int32_t>(e.delta);
        event.note = e.note;
        event.kind = e.off ? PatternEvent::kNoteOff : PatternEvent::kNoteOn;
        event.velocity = e.velocity;
    }

    void trackCount(uint32_t n, uint64_t) {
        song.trackCount = static_cast<int32_t>(n);
        song.tracks = new Track[n]();
    }

    void track(uint32_t index, float gain, uint64_t) {
        current = &song.tracks[index];
        current->song = &song;
        for (float*& buffer : current->buffers) buffer = new float[song.rateHz];
        current->gain = gain;
        current->framePosition = 0;
        current->eventTime = 0;
        current->eventIndex = 0;
    }

    void inputCount(uint32_t, uint32_t n) {
        current->inputCount = 0;
        current->inputs = new TrackInput[n];
    }

    void input(const StreamInput& in) {
        TrackInput& input = current->inputs[current->inputCount++];
        input.source = static_cast<int32_t>(in.source);
        input.channelPair = static_cast<int32_t>(in.channelPair);
        input.gain = in.gain;
    }

    void chainLength(uint32_t, uint32_t n) {
        current->chainLength = static_cast<int32_t>(n);
        current->chain = new int32_t[n];
    }

    void chainEntry(uint32_t, uint32_t index, uint32_t device, uint64_t) {
        current->chain[index] = static_cast<int32_t>(device);
    }

    void trackPattern(uint32_t, uint32_t pattern, uint64_t) { current->pattern = static_cast<int32_t>(pattern); }

    void laneCount(uint32_t, uint32_t n) {
        current->automationCount = static_cast<int32_t>(n);
        current->automations = new Automation[n]();
    }

    void lane(uint32_t index, const StreamLane& l) {
        currentLane = &current->automations[index];
        currentLane->device = song.devices[current->chain[l.position]];
        currentLane->parameter = static_cast<int32_t>(l.parameter);
        currentLane->pointCount = static_cast<int32_t>(l.pointCount);
        currentLane->points = new AutomationPoint[l.pointCount];
        currentLane->position = 0;
        currentLane->current = 0;
        laneTime = 0;
    }

    // Points keep absolute times: the running sum of the stored deltas.
    void point(uint32_t index, const StreamPoint& p) {
        laneTime = static_cast<int32_t>(static_cast<uint32_t>(laneTime) + p.delta);
        currentLane->points[index].time = laneTime;
        currentLane->points[index].value = static_cast<float>(static_cast<double>(p.value) / 255.0);
    }
};

}  // namespace

Song::Song(SongSource source, int workerCount) {
    // Every load starts the synthesizer from the same table and noise seed.
    fillSineTableAndResetNoise();
    // Empty until the walk fills them, so that even a stream cut short (never one from the
    // build) leaves a song its destructor can release.
    deviceCount = patternCount = trackCount = 0;
    devices = nullptr;
    deviceTypes = nullptr;
    patterns = nullptr;
    tracks = nullptr;
    SongCheckResult unchecked;
    SongStreamReader reader{source.stream, source.size, 0, &unchecked};
    Loader loader(*this, source.create);
    walkSongStream(reader, loader);
    pool = new WorkerPool(*this, workerCount);
}

Song::~Song() {
    delete pool;
    for (int32_t i = 0; i < deviceCount; ++i)
        if (devices[i] != nullptr) devices[i]->destroy(1);
    delete[] devices;
    delete[] deviceTypes;
    for (int32_t p = 0; p < patternCount; ++p) delete[] patterns[p].events;
    delete[] patterns;
    for (int32_t t = 0; t < trackCount; ++t) {
        Track& track = tracks[t];
        for (float* buffer : track.buffers) delete[] buffer;
        delete[] track.inputs;
        delete[] track.chain;
        for (int32_t a = 0; a < track.automationCount; ++a) delete[] track.automations[a].points;
        delete[] track.automations;
    }
    delete[] tracks;
}

void Song::renderChunk(int16_t* out, int n) {
    pool->render(n / 2);
    const Track& master = tracks[trackCount - 1];
    for (int i = 0; i < n; ++i) out[i] = toPcm(master.buffers[i & 1][i / 2]);
}
