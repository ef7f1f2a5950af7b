// Loading of a song from its byte stream: reader primitives, devices, patterns, tracks.
#include <bit>

#include "audio/song.h"
#include "synth/sine_table.h"

// Builds a Song by moving one shared cursor through the stream, with each read consuming the bytes
// of its field. Devices and patterns are loaded before tracks, because automation lanes are bound
// to device pointers while their track is read. The reads do not look for the stream's end, so
// every count and index must already hold, which checkSong establishes for loadCheckedSong.
uint8_t Song::readU8() { return *cursor++; }

uint32_t Song::readU32() {
    // Bytes 78 56 34 12 give 0x12345678 on any host and at any alignment. The casts come before
    // the shifts so that a high top byte does not shift into an int's sign bit.
    const uint32_t value = static_cast<uint32_t>(cursor[0]) | static_cast<uint32_t>(cursor[1]) << 8 |
                           static_cast<uint32_t>(cursor[2]) << 16 | static_cast<uint32_t>(cursor[3]) << 24;
    cursor += 4;
    return value;
}

float Song::readF32() { return std::bit_cast<float>(readU32()); }

double Song::readF64() {
    // Two statements fix the order, low half first; operands of a single expression could be read
    // in either order.
    const uint64_t low = readU32();
    const uint64_t high = readU32();
    return std::bit_cast<double>(high << 32 | low);
}

Song::Song(SongSource source, int workerTotal) {
    // Every load starts the synthesizer from the same table and noise seed.
    fillSineTableAndResetNoise();
    cursor = source.stream;
    tempoBpm = static_cast<int32_t>(readU32());
    rateHz = static_cast<int32_t>(readU32());
    lengthInSeconds = readF64();

    deviceCount = static_cast<int32_t>(readU32());
    devices = new Device*[deviceCount];
    for (int32_t i = 0; i < deviceCount; ++i) {
        Device* device = source.create(readU8());
        device->setSampleRate(static_cast<float>(rateHz));
        device->setTempo(tempoBpm);
        const uint32_t size = readU32();
        device->loadParameters(cursor, static_cast<int>(size));
        // The stated block size, not the device type, decides where the next device starts.
        cursor += size;
        devices[i] = device;
    }

    patternCount = static_cast<int32_t>(readU32());
    patterns = new Pattern[patternCount];
    for (int32_t p = 0; p < patternCount; ++p) {
        Pattern& pattern = patterns[p];
        pattern.eventCount = static_cast<int32_t>(readU32());
        pattern.events = new PatternEvent[pattern.eventCount];
        for (int32_t e = 0; e < pattern.eventCount; ++e) {
            PatternEvent& event = pattern.events[e];
            event.delta = static_cast<int32_t>(readU32());
            const uint8_t b = readU8();
            event.note = b & 0x7F;
            // 0xBC is a note off for note 60 and ends here; 0x3C is a note on for 60 with a
            // velocity byte to follow. Reading a velocity for both would shift everything after
            // it.
            if (b & 0x80) {
                event.kind = PatternEvent::kNoteOff;
                event.velocity = 0;
            } else {
                event.kind = PatternEvent::kNoteOn;
                event.velocity = readU8();
            }
        }
    }

    trackCount = static_cast<int32_t>(readU32());
    tracks = new Track[trackCount];
    states = new std::atomic<int32_t>[trackCount];
    for (int32_t t = 0; t < trackCount; ++t) {
        tracks[t].song = this;
        loadTrack(tracks[t]);
    }

    workerCount = workerTotal;
    // Comes last, when the tracks, patterns and devices that rendering uses are all in place.
    startWorkers();
}

void Song::loadTrack(Track& track) {
    // Each buffer holds one second of samples, so a render's bufferOffset + frames must not exceed
    // rateHz.
    for (float*& buffer : track.buffers) buffer = new float[rateHz];
    track.gain = readF32();
    track.inputCount = static_cast<int32_t>(readU32());
    track.inputs = new TrackInput[track.inputCount];
    for (int32_t i = 0; i < track.inputCount; ++i) {
        track.inputs[i].source = static_cast<int32_t>(readU32());
        track.inputs[i].channelPair = static_cast<int32_t>(readU32());
        track.inputs[i].gain = readF32();
    }
    track.chainLength = static_cast<int32_t>(readU32());
    track.chain = new int32_t[track.chainLength];
    for (int32_t i = 0; i < track.chainLength; ++i) track.chain[i] = static_cast<int32_t>(readU32());
    track.pattern = static_cast<int32_t>(readU32());
    track.automationCount = static_cast<int32_t>(readU32());
    track.automations = new Automation[track.automationCount];
    for (int32_t a = 0; a < track.automationCount; ++a) {
        Automation& lane = track.automations[a];
        const uint32_t position = readU32();
        // The position picks a chain entry, and that entry picks the device: with chain {5, 2},
        // position 1 means devices[2]. The chain must therefore be read before the lanes.
        lane.device = devices[track.chain[position]];
        lane.parameter = static_cast<int32_t>(readU32());
        lane.pointCount = static_cast<int32_t>(readU32());
        lane.points = new AutomationPoint[lane.pointCount];
        int32_t time = 0;
        for (int32_t i = 0; i < lane.pointCount; ++i) {
            // Points are stored with absolute times, unlike pattern events, which keep their
            // deltas: 100, 0, 50 becomes 100, 100, 150. Adding as unsigned keeps overflow defined.
            time = static_cast<int32_t>(static_cast<uint32_t>(time) + readU32());
            lane.points[i].time = time;
            lane.points[i].value = static_cast<float>(static_cast<double>(readU8()) / 255.0);
        }
        lane.position = 0;
        lane.current = 0;
    }
    track.framePosition = 0;
    track.eventTime = 0;
    track.eventIndex = 0;
}
