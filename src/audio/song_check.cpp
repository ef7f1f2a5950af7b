// The validating walk over a song stream, and the load that runs only after it passes.
#include "audio/song_check.h"

#include <bit>

#include "runtime/grow_array.h"
#include "synth/device_factory.h"

namespace {

// The song model keeps times as int32_t frames, so a running sum may not pass this.
constexpr int64_t kMaxTime = 0x7fffffff;

// A bounds-checked cursor that records the first failure and then reads only zeros.
struct Walker {
    // The bytes are borrowed, not owned. `at` never passes `size`, which the subtractions in
    // take() and count() depend on. Several walkers may share one result, and a failure in one
    // then stops them all.
    const uint8_t* bytes;
    uint64_t size;
    uint64_t at = 0;
    SongCheckResult* result;

    bool failed() const { return result->error != SongCheckError::None; }

    // Only the first failure is kept, so callers may read on and report again without hiding the
    // original cause. The result is false in either case.
    bool fail(SongCheckError error, uint64_t offset, const char* field, int64_t value = 0) {
        if (failed()) return false;
        result->error = error;
        result->offset = offset;
        result->field = field;
        result->value = value;
        return false;
    }

    // Comparing with size - at cannot overflow, as at + count could. With size 10 and at 8, a
    // request for 4 bytes finds 2 and fails without moving the cursor.
    bool take(uint64_t count, const char* field) {
        if (failed()) return false;
        if (size - at < count) return fail(SongCheckError::Truncated, at, field);
        return true;
    }

    uint8_t u8(const char* field) {
        if (!take(1, field)) return 0;
        return bytes[at++];
    }

    // Little-endian, assembled byte by byte, so the stream needs no alignment: 78 00 00 00 in hex
    // gives 120.
    uint32_t u32(const char* field) {
        if (!take(4, field)) return 0;
        const uint8_t* p = bytes + at;
        at += 4;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }

    float f32(const char* field) { return std::bit_cast<float>(u32(field)); }

    double f64(const char* field) {
        // All 8 bytes are asked for first, so a cut-off double is reported at its start and not at
        // its second half. The low word comes first.
        if (!take(8, field)) return 0.0;
        const uint64_t low = u32(field);
        const uint64_t high = u32(field);
        return std::bit_cast<double>(high << 32 | low);
    }

    // A count of entries of at least `minimum` bytes each, which the rest must be able to hold.
    uint32_t count(const char* field, uint64_t minimum) {
        const uint64_t offset = at;
        const uint32_t n = u32(field);
        if (failed()) return 0;
        // This bounds the caller's loops and allocations by the real stream length. Ten entries of
        // at least 12 bytes need 120, so with 100 bytes left the count is refused. The product is
        // 64-bit and cannot wrap. Counts from 0x80000000 up would be negative in the song's
        // int32_t fields.
        if (n >= 0x80000000u || n * minimum > size - at) {
            fail(SongCheckError::CountTooLarge, offset, field, n);
            return 0;
        }
        return n;
    }

    // A u32 index below `limit`.
    uint32_t index(const char* field, uint32_t limit, SongCheckError error) {
        // The offset is saved first, so an error points at the index itself. An index out of range
        // is still returned, so callers must test failed() before using it as a subscript. A limit
        // of 0 refuses every index.
        const uint64_t offset = at;
        const uint32_t i = u32(field);
        if (!failed() && i >= limit) fail(error, offset, field, i);
        return i;
    }
};

// One input connection between tracks. A source listed twice in a track makes two edges, which
// checkCycles counts and clears separately.
struct Edge {
    uint32_t track;
    uint32_t source;
    uint64_t offset;  // where the input's source index sits
};

// Infinity minus itself and NaN minus itself are both NaN, which equals nothing, so only finite
// values pass.
bool finite(double x) { return x - x == 0.0; }

// Whether the factory makes a device of this type; asked once per code.
bool knownType(uint8_t type, Device* (*create)(int), uint8_t* known) {
    // In `known`, 0 means not asked yet, 1 accepted and 2 refused. The device made for the test is
    // destroyed straight away.
    if (known[type] == 0) {
        Device* device = create(type);
        known[type] = device != nullptr ? 1 : 2;
        if (device != nullptr) device->destroy(1);
    }
    return known[type] == 1;
}

// The normalised values of a block, `count` f32 from `start`: each must lie in 0..1, the
// range the devices' curves map (a value far out of it has no defined mapping).
void checkValues(Walker& w, uint64_t start, uint64_t count) {
    // A second walker limited to exactly these values leaves w.at where it was. It shares w's
    // result, so failures reported through either one end the loop.
    Walker values{w.bytes, start + 4 * count, start, w.result};
    for (uint64_t i = 0; i < count && !w.failed(); ++i) {
        const uint64_t valueAt = values.at;
        const float value = values.f32("parameter value");
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (!(value >= 0.0f && value <= 1.0f)) w.fail(SongCheckError::BadParameter, valueAt, "parameter value");
    }
}

// The block of a device at the walker, `size` bytes: the synth's and the delay's are the
// generic one, values and a length word; the sampler's holds its sample before its values.
void checkBlock(Walker& w, uint8_t type, uint32_t size) {
    // The caller has already made sure that `size` bytes are present, and it moves the cursor past
    // the block afterwards.
    const uint64_t at = w.at;
    if (type == kSynthInstrumentType || type == kStereoDelayType) {
        // The last 4 bytes are the length word, so a block of 20 bytes has (20 - 4) / 4 = 4
        // values. Below 8 bytes there is no room for a value.
        if (size >= 8) checkValues(w, at, (size - 4) / 4);
    } else if (type == kSamplerType) {
        // The sample's size (u32 at 0) and its format record's extra bytes (u16 at 24) say
        // where the values start.
        const uint8_t* p = w.bytes + at;
        // The size tests keep the reads of p[0] to p[25] inside the block. The sum is 64-bit, so a
        // huge sample size cannot wrap. With 2 extra bytes and a 100-byte sample the values start
        // at 26 + 2 + 100 = 128, and a 200-byte block then has (200 - 128 - 4) / 4 = 17 of them.
        const uint64_t sampleBytes = size >= 26 ? (p[0] | p[1] << 8 | p[2] << 16 | uint64_t{p[3]} << 24) : 0;
        const uint64_t valuesStart = size >= 26 ? 26 + (p[24] | p[25] << 8) + sampleBytes : 0;
        if (size < 26 || valuesStart + 4 > size) {
            w.fail(SongCheckError::BadSamplerBlock, at, "sampler block", size);
            return;
        }
        checkValues(w, at + valuesStart, (size - valuesStart - 4) / 4);
    }
}

// Returns the pattern count; adds up the events in the summary.
uint32_t walkPatterns(Walker& w) {
    const uint32_t patternCount = w.count("pattern count", 4);
    for (uint32_t p = 0; p < patternCount && !w.failed(); ++p) {
        // An event takes at least 5 bytes: a 4-byte delta and the note byte.
        const uint32_t eventCount = w.count("event count", 5);
        w.result->eventCount += eventCount;
        int64_t time = 0;
        for (uint32_t e = 0; e < eventCount && !w.failed(); ++e) {
            const uint64_t deltaAt = w.at;
            // Time restarts at 0 in each pattern. The sum is 64-bit and tested after each delta,
            // so it is caught before it could wrap.
            time += w.u32("event delta");
            if (time > kMaxTime) w.fail(SongCheckError::TimeOverflow, deltaAt, "event delta", time);
            const uint8_t note = w.u8("note byte");
            // A note byte with its top bit set ends the event, with no velocity byte after it.
            if (note & 0x80) continue;
            const uint64_t velocityAt = w.at;
            const uint8_t velocity = w.u8("velocity");
            if (velocity > 127) w.fail(SongCheckError::BadVelocity, velocityAt, "velocity", velocity);
        }
    }
    return patternCount;
}

// Checks one track in stream order, adding its inputs to `edges` and marking its devices in
// `deviceUsed`. Both are shared by all tracks, so conflicts between tracks show up.
void walkTrack(Walker& w, uint32_t track, uint32_t trackCount, uint32_t deviceCount, uint32_t patternCount,
               uint8_t* deviceUsed, GrowArray<Edge>& edges) {
    const uint64_t gainAt = w.at;
    const float gain = w.f32("track gain");
    if (!w.failed() && !finite(gain)) w.fail(SongCheckError::BadGain, gainAt, "track gain");

    const uint32_t inputCount = w.count("input count", 12);
    for (uint32_t i = 0; i < inputCount && !w.failed(); ++i) {
        const uint64_t sourceAt = w.at;
        const uint32_t source = w.index("input source", trackCount, SongCheckError::BadTrackIndex);
        // The last track is the master, and no track may take it as an input.
        if (!w.failed() && source == trackCount - 1)
            w.fail(SongCheckError::MasterAsInput, sourceAt, "input source", source);
        const uint64_t pairAt = w.at;
        const uint32_t pair = w.u32("input channel pair");
        if (!w.failed() && pair != 0 && pair != 2)
            w.fail(SongCheckError::BadChannelPair, pairAt, "input channel pair", pair);
        const uint64_t inputGainAt = w.at;
        const float inputGain = w.f32("input gain");
        if (!w.failed() && !finite(inputGain)) w.fail(SongCheckError::BadGain, inputGainAt, "input gain");
        // Only fully checked inputs become edges, so checkCycles can use both track numbers as
        // subscripts.
        if (!w.failed()) edges.push(Edge{track, source, sourceAt});
    }

    const uint32_t chainLength = w.count("chain length", 4);
    for (uint32_t i = 0; i < chainLength && !w.failed(); ++i) {
        const uint64_t entryAt = w.at;
        const uint32_t device = w.index("chain entry", deviceCount, SongCheckError::BadDeviceIndex);
        // After a failed index `device` may be out of range, so the loop ends before it subscripts
        // deviceUsed.
        if (w.failed()) break;
        // A device driven from two tracks would be called from two workers at once.
        if (deviceUsed[device]) w.fail(SongCheckError::DeviceInTwoChains, entryAt, "chain entry", device);
        // The mark also makes a device repeated within a single chain fail.
        deviceUsed[device] = 1;
    }

    // The index is required even for a track without notes, so a song with tracks needs at least
    // one pattern.
    w.index("pattern index", patternCount, SongCheckError::BadPatternIndex);

    const uint32_t laneCount = w.count("automation count", 12);
    for (uint32_t a = 0; a < laneCount && !w.failed(); ++a) {
        // A lane names a place in this track's chain, not a device number, so a track with an
        // empty chain can have no lanes.
        w.index("lane position", chainLength, SongCheckError::BadLanePosition);
        w.u32("lane parameter");
        const uint64_t pointsAt = w.at;
        const uint32_t pointCount = w.count("point count", 5);
        if (!w.failed() && pointCount == 0) w.fail(SongCheckError::EmptyLane, pointsAt, "point count");
        int64_t time = 0;
        for (uint32_t i = 0; i < pointCount && !w.failed(); ++i) {
            const uint64_t deltaAt = w.at;
            time += w.u32("point delta");
            if (time > kMaxTime) w.fail(SongCheckError::TimeOverflow, deltaAt, "point delta", time);
            // Read only to move past it, since every byte value is accepted.
            w.u8("point value");
        }
    }
}

// Kahn's order over the input edges: whatever cannot be ordered sits on a cycle.
void checkCycles(Walker& w, uint32_t trackCount, const GrowArray<Edge>& edges) {
    uint32_t* pending = new uint32_t[trackCount]();  // inputs whose source is not yet ordered
    uint8_t* ordered = new uint8_t[trackCount]();
    for (const Edge& e : edges) ++pending[e.track];
    bool progress = true;
    // Each sweep orders the tracks whose inputs are all ordered and releases those fed by them,
    // until a sweep changes nothing. If 0 feeds 1 and 1 feeds 2, the counts 0, 1, 1 clear in one
    // sweep. If 0 and 1 feed each other, both stay at 1 and are never ordered, as is a track that
    // feeds itself.
    while (progress) {
        progress = false;
        for (uint32_t t = 0; t < trackCount; ++t) {
            if (ordered[t] || pending[t] != 0) continue;
            ordered[t] = 1;
            progress = true;
            for (const Edge& e : edges)
                if (e.source == t) --pending[e.track];
        }
    }
    // A track left unordered still waits for an unordered source, so an edge with both ends
    // unordered exists whenever any track is left. The first one in stream order is reported.
    for (const Edge& e : edges) {
        if (!ordered[e.track] && !ordered[e.source]) {
            w.fail(SongCheckError::InputCycle, e.offset, "input source", e.source);
            break;
        }
    }
    delete[] pending;
    delete[] ordered;
}

}  // namespace

const char* songCheckText(SongCheckError error) {
    switch (error) {
// Expands to one case per entry of SONG_CHECK_ERRORS, so the texts stay in step with the error
// list.
#define SONG_CHECK_TEXT(name, text) \
    case SongCheckError::name: return text;
        SONG_CHECK_ERRORS(SONG_CHECK_TEXT)
#undef SONG_CHECK_TEXT
        case SongCheckError::None: break;
    }
    return "";
}

// Walks the stream in its stored order: header, devices, patterns, tracks. Later parts are checked
// against the counts of earlier ones. After a failure the loops stop and the remaining reads give
// zeros, so control still reaches the cleanup below. Apart from the event count, the summary is
// filled in only on success.
bool checkSong(const uint8_t* bytes, uint64_t size, Device* (*create)(int type), SongCheckResult* result) {
    *result = SongCheckResult{};
    Walker w{bytes, size, 0, result};

    const uint32_t tempo = w.u32("tempo");
    if (!w.failed() && (tempo < 1 || tempo > 999)) w.fail(SongCheckError::BadTempo, 0, "tempo", tempo);
    const uint32_t rate = w.u32("sample rate");
    if (!w.failed() && (rate < 8000 || rate > 192000)) w.fail(SongCheckError::BadSampleRate, 4, "sample rate", rate);
    const double length = w.f64("song length");
    if (!w.failed() && !(finite(length) && length >= 0.0 && length <= 3600.0))
        w.fail(SongCheckError::BadLength, 8, "song length");

    const uint32_t deviceCount = w.count("device count", 5);
    uint8_t known[256] = {};
    for (uint32_t d = 0; d < deviceCount && !w.failed(); ++d) {
        const uint64_t typeAt = w.at;
        const uint8_t type = w.u8("device type");
        if (!w.failed() && !knownType(type, create, known))
            w.fail(SongCheckError::UnknownDeviceType, typeAt, "device type", type);
        const uint64_t sizeAt = w.at;
        const uint32_t blockSize = w.u32("device block size");
        // The block must fit in the remaining bytes before checkBlock looks inside it and before
        // the cursor is moved past it.
        if (!w.failed() && blockSize > size - w.at)
            w.fail(SongCheckError::Truncated, sizeAt, "device block", blockSize);
        // Leaving here keeps an oversized block from pushing the cursor beyond the end.
        if (w.failed()) break;
        checkBlock(w, type, blockSize);
        w.at += blockSize;
    }

    const uint32_t patternCount = walkPatterns(w);

    const uint64_t tracksAt = w.at;
    // A track with nothing in it still takes 20 bytes: gain, input count, chain length, pattern
    // index and automation count, 4 each.
    const uint32_t trackCount = w.count("track count", 20);
    if (!w.failed() && trackCount == 0) w.fail(SongCheckError::NoTracks, tracksAt, "track count");
    uint8_t* deviceUsed = new uint8_t[deviceCount + 1]();
    GrowArray<Edge> edges;
    for (uint32_t t = 0; t < trackCount && !w.failed(); ++t)
        walkTrack(w, t, trackCount, deviceCount, patternCount, deviceUsed, edges);
    // Cycles are looked for only once every track has passed, because the check needs the complete
    // set of edges.
    if (!w.failed()) checkCycles(w, trackCount, edges);
    // Bytes left after the last track are an error, so the given size must match the song exactly.
    if (!w.failed() && w.at != size) w.fail(SongCheckError::TrailingBytes, w.at, "end of song", size - w.at);
    edges.release();
    delete[] deviceUsed;
    if (w.failed()) return false;
    result->tempo = tempo;
    result->sampleRate = rate;
    result->lengthSeconds = length;
    result->deviceCount = deviceCount;
    result->patternCount = patternCount;
    result->trackCount = trackCount;
    return true;
}

// Returns null when the check fails, with the reason in `result`; otherwise the caller owns the
// new song. Song is given no size, so the bytes must stay unchanged between the check and the
// load.
Song* loadCheckedSong(SongSource source, uint64_t size, int workerCount, SongCheckResult* result) {
    if (!checkSong(source.stream, size, source.create, result)) return nullptr;
    return new Song(source, workerCount);
}
