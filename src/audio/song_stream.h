// The song byte stream, walked in its one order. Every reader of the stream (the loader,
// the check, the tools' dump and listings) is a visitor of walkSongStream, and the writer
// is proven against it by a write and walk round trip.
//
// Little-endian, items unaligned, in this order:
//   u32 tempo (beats per minute), u32 sample rate (Hz), f64 length (seconds)
//   u32 device count, then per device: u8 type code, u32 block size, the block
//   u32 pattern count, then per pattern: u32 event count, then per event:
//       u32 delta (frames since the previous event of the pattern),
//       u8 note (bit 7 set: a note off, which ends here), u8 velocity (note ons only)
//   u32 track count (the last track is the master), then per track:
//       f32 gain
//       u32 input count, then per input: u32 source track, u32 channel pair (0 or 2), f32 gain
//       u32 chain length, then per entry: u32 device index
//       u32 pattern index
//       u32 lane count, then per automation lane: u32 chain position, u32 parameter index,
//           u32 point count, then per point: u32 delta (frames), u8 value (v / 255)
//   and nothing after the last track.
#pragma once

#include <cstdint>

#include "audio/song_check.h"
#include "runtime/little_endian.h"

// A bounds-checked cursor over the stream that keeps the first failure in `result` and then
// reads only zeros.
struct SongStreamReader {
    const uint8_t* bytes;
    uint64_t size;  // bytes the stream may hold
    uint64_t at = 0;
    SongCheckResult* result;

    bool failed() const { return result->error != SongCheckError::None; }

    bool fail(SongCheckError error, uint64_t offset, const char* field, int64_t value = 0) {
        if (failed()) return false;
        result->error = error;
        result->offset = offset;
        result->field = field;
        result->value = value;
        return false;
    }

    bool take(uint64_t count, const char* field) {
        if (failed()) return false;
        if (size - at < count) return fail(SongCheckError::Truncated, at, field);
        return true;
    }

    uint8_t u8(const char* field) { return take(1, field) ? bytes[at++] : 0; }

    uint32_t u32(const char* field) {
        if (!take(4, field)) return 0;
        at += 4;
        return loadU32(bytes + at - 4);
    }

    float f32(const char* field) { return std::bit_cast<float>(u32(field)); }

    double f64(const char* field) {
        if (!take(8, field)) return 0.0;
        at += 8;
        return loadF64(bytes + at - 8);
    }

    // A count of entries of at least `minimum` bytes each, which the rest must be able to hold.
    uint32_t count(const char* field, uint64_t minimum) {
        const uint64_t offset = at;
        const uint32_t n = u32(field);
        if (failed()) return 0;
        if (n >= 0x80000000u || n * minimum > size - at) {
            fail(SongCheckError::CountTooLarge, offset, field, n);
            return 0;
        }
        return n;
    }
};

// The fields of one item as read, each with its byte offset where a visitor may refuse it.
struct StreamHeader {
    uint32_t tempo;
    uint32_t sampleRate;
    double lengthSeconds;
};

struct StreamDevice {
    uint32_t index;
    uint8_t type;
    uint64_t typeAt;
    const uint8_t* block;
    uint32_t size;
    uint64_t blockAt;
};

struct StreamEvent {
    uint32_t pattern;
    uint32_t delta;
    uint64_t deltaAt;
    uint8_t note;  // 0..127
    bool off;
    uint8_t velocity;  // 0 for a note off
    uint64_t velocityAt;
};

struct StreamInput {
    uint32_t track;
    uint32_t source;
    uint64_t sourceAt;
    uint32_t channelPair;
    uint64_t channelPairAt;
    float gain;
    uint64_t gainAt;
};

struct StreamLane {
    uint32_t track;
    uint32_t position;
    uint64_t positionAt;
    uint32_t parameter;
    uint64_t parameterAt;
    uint32_t pointCount;
    uint64_t pointCountAt;
};

struct StreamPoint {
    uint32_t delta;
    uint64_t deltaAt;
    uint8_t value;
};

// Hooks that do nothing, for a visitor to hide with those it needs. Each is called once its
// item is read; a visitor stops the walk through SongStreamReader::fail.
struct SongStreamVisitor {
    void header(const StreamHeader&) {}
    void deviceCount(uint32_t) {}
    void device(const StreamDevice&) {}
    void patternCount(uint32_t) {}
    void pattern(uint32_t /*index*/, uint32_t /*eventCount*/) {}
    void event(const StreamEvent&) {}
    void trackCount(uint32_t /*count*/, uint64_t /*at*/) {}
    void track(uint32_t /*index*/, float /*gain*/, uint64_t /*gainAt*/) {}
    void inputCount(uint32_t /*track*/, uint32_t) {}
    void input(const StreamInput&) {}
    void chainLength(uint32_t /*track*/, uint32_t) {}
    void chainEntry(uint32_t /*track*/, uint32_t /*index*/, uint32_t /*device*/, uint64_t /*at*/) {}
    void trackPattern(uint32_t /*track*/, uint32_t /*pattern*/, uint64_t /*at*/) {}
    void laneCount(uint32_t /*track*/, uint32_t) {}
    void lane(uint32_t /*index*/, const StreamLane&) {}
    void point(uint32_t /*index*/, const StreamPoint&) {}
    void end(uint64_t /*at*/) {}
};

// Smallest sizes of the entries a count announces, so that no count claims more than the
// rest of the stream can hold.
constexpr uint64_t kStreamDeviceBytes = 5;  // type, block size
constexpr uint64_t kStreamPatternBytes = 4;
constexpr uint64_t kStreamEventBytes = 5;
constexpr uint64_t kStreamTrackBytes = 20;  // gain and four counts or indices
constexpr uint64_t kStreamInputBytes = 12;
constexpr uint64_t kStreamEntryBytes = 4;
constexpr uint64_t kStreamLaneBytes = 12;
constexpr uint64_t kStreamPointBytes = 5;

// Reads the stream from the reader's position to its end, calling the visitor's hooks in
// stream order; a stream longer than its last track fails with TrailingBytes. True when the
// walk reached the end without a failure.
template <class Visitor>
bool walkSongStream(SongStreamReader& r, Visitor& v) {
    StreamHeader header;
    header.tempo = r.u32("tempo");
    header.sampleRate = r.u32("sample rate");
    header.lengthSeconds = r.f64("song length");
    if (r.failed()) return false;
    v.header(header);

    const uint32_t deviceCount = r.count("device count", kStreamDeviceBytes);
    if (!r.failed()) v.deviceCount(deviceCount);
    for (uint32_t d = 0; d < deviceCount && !r.failed(); ++d) {
        StreamDevice device;
        device.index = d;
        device.typeAt = r.at;
        device.type = r.u8("device type");
        const uint64_t sizeAt = r.at;
        device.size = r.u32("device block size");
        if (!r.failed() && device.size > r.size - r.at)
            r.fail(SongCheckError::Truncated, sizeAt, "device block", device.size);
        if (r.failed()) break;
        device.blockAt = r.at;
        device.block = r.bytes + r.at;
        r.at += device.size;
        v.device(device);
    }

    const uint32_t patternCount = r.count("pattern count", kStreamPatternBytes);
    if (!r.failed()) v.patternCount(patternCount);
    for (uint32_t p = 0; p < patternCount && !r.failed(); ++p) {
        const uint32_t eventCount = r.count("event count", kStreamEventBytes);
        if (!r.failed()) v.pattern(p, eventCount);
        for (uint32_t e = 0; e < eventCount && !r.failed(); ++e) {
            StreamEvent event;
            event.pattern = p;
            event.deltaAt = r.at;
            event.delta = r.u32("event delta");
            const uint8_t noteByte = r.u8("note byte");
            event.note = noteByte & 0x7F;
            event.off = (noteByte & 0x80) != 0;
            event.velocityAt = r.at;
            event.velocity = event.off ? 0 : r.u8("velocity");
            if (!r.failed()) v.event(event);
        }
    }

    const uint64_t tracksAt = r.at;
    const uint32_t trackCount = r.count("track count", kStreamTrackBytes);
    if (!r.failed()) v.trackCount(trackCount, tracksAt);
    for (uint32_t t = 0; t < trackCount && !r.failed(); ++t) {
        const uint64_t gainAt = r.at;
        const float gain = r.f32("track gain");
        if (!r.failed()) v.track(t, gain, gainAt);

        const uint32_t inputCount = r.count("input count", kStreamInputBytes);
        if (!r.failed()) v.inputCount(t, inputCount);
        for (uint32_t i = 0; i < inputCount && !r.failed(); ++i) {
            StreamInput input;
            input.track = t;
            input.sourceAt = r.at;
            input.source = r.u32("input source");
            input.channelPairAt = r.at;
            input.channelPair = r.u32("input channel pair");
            input.gainAt = r.at;
            input.gain = r.f32("input gain");
            if (!r.failed()) v.input(input);
        }

        const uint32_t chainLength = r.count("chain length", kStreamEntryBytes);
        if (!r.failed()) v.chainLength(t, chainLength);
        for (uint32_t i = 0; i < chainLength && !r.failed(); ++i) {
            const uint64_t entryAt = r.at;
            const uint32_t device = r.u32("chain entry");
            if (!r.failed()) v.chainEntry(t, i, device, entryAt);
        }

        const uint64_t patternAt = r.at;
        const uint32_t pattern = r.u32("pattern index");
        if (!r.failed()) v.trackPattern(t, pattern, patternAt);

        const uint32_t laneCount = r.count("automation count", kStreamLaneBytes);
        if (!r.failed()) v.laneCount(t, laneCount);
        for (uint32_t a = 0; a < laneCount && !r.failed(); ++a) {
            StreamLane lane;
            lane.track = t;
            lane.positionAt = r.at;
            lane.position = r.u32("lane position");
            lane.parameterAt = r.at;
            lane.parameter = r.u32("lane parameter");
            lane.pointCountAt = r.at;
            lane.pointCount = r.count("point count", kStreamPointBytes);
            if (!r.failed()) v.lane(a, lane);
            for (uint32_t i = 0; i < lane.pointCount && !r.failed(); ++i) {
                StreamPoint point;
                point.deltaAt = r.at;
                point.delta = r.u32("point delta");
                point.value = r.u8("point value");
                if (!r.failed()) v.point(i, point);
            }
        }
    }
    if (r.failed()) return false;
    if (r.at != r.size) return r.fail(SongCheckError::TrailingBytes, r.at, "end of song", r.size - r.at);
    v.end(r.at);
    return !r.failed();
}
