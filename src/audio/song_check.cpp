// The validating walk over a song stream, and the load that runs only after it passes.
#include "audio/song_check.h"

#include "audio/song_stream.h"
#include "audio/track_order.h"
#include "runtime/grow_array.h"
#include "synth/device_block_check.h"
#include "synth/rate_and_tempo.h"

namespace {

// Checks a song stream in one walk: walkSongStream hands each item to a Checker hook, which tests
// it against the limits and the counts that earlier hooks stored. Failures go through the reader,
// which keeps the first and ends the walk, so later hooks can index by values already accepted.
// Track inputs are gathered as edges and searched for cycles at the end, once the whole graph is
// known. checkSong fills the summary after a pass, and loadCheckedSong builds a Song only then.
constexpr int64_t kMaxTime = 0x7fffffff;

// Infinity minus itself and NaN minus itself are both NaN, which equals nothing, so only finite
// values give 0.
bool finite(double x) { return x - x == 0.0; }

// Whatever the tracks' order leaves out sits on a cycle or hears one; the first input whose
// listener and source are both left out is the one reported. `edgeAt` holds where each
// input's source index sits.
void checkCycles(SongStreamReader& r, uint32_t trackCount, const GrowArray<TrackEdge>& edges,
                 const GrowArray<uint64_t>& edgeAt) {
    int32_t* order = new int32_t[trackCount];
    const int32_t count = static_cast<int32_t>(trackCount);
    const int32_t ordered = orderTracks(count, edges.items, static_cast<int32_t>(edges.count), order);
    uint8_t* left = new uint8_t[trackCount]();
    // orderTracks puts the unsortable tracks after the first `ordered` entries. With three tracks
    // where 0 and 1 hear each other, order is 2, 0, 1 and ordered is 1, so 0 and 1 are marked.
    for (int32_t k = ordered; k < count; ++k) left[order[k]] = 1;
    for (uint64_t e = 0; e < edges.count; ++e) {
        if (left[edges[e].listener] && left[edges[e].source]) {
            r.fail(SongCheckError::InputCycle, edgeAt[e], "input source", edges[e].source);
            break;
        }
    }
    delete[] left;
    delete[] order;
}

// Every rule a stream from outside the build must meet, item by item as the walk reads it.
struct Checker : SongStreamVisitor {
    SongStreamReader& r;
    Device* (*create)(int);
    StreamHeader song = {};
    uint8_t known[256] = {};           // per type code: 0 not yet asked, 1 made by the factory, 2 not
    int32_t typeParameters[256] = {};  // per type code the factory makes: its parameter count
    uint32_t devices = 0;
    int32_t* parameterCounts = nullptr;  // per device
    uint8_t* deviceUsed = nullptr;       // per device: in a chain already
    uint32_t patterns = 0;
    int64_t time = 0;  // of the pattern or lane being read
    uint32_t tracks = 0;
    uint32_t chainSize = 0;
    uint32_t* chain = nullptr;  // device indices of the track being read
    GrowArray<TrackEdge> edges;
    GrowArray<uint64_t> edgeAt;  // per edge: where its source index sits

    Checker(SongStreamReader& reader, Device* (*factory)(int)) : r(reader), create(factory) {}
    ~Checker() {
        delete[] parameterCounts;
        delete[] deviceUsed;
        delete[] chain;
        edges.release();
        edgeAt.release();
    }

    // The parameter count of a device of this type, or -1 when the factory makes none.
    int32_t parameterCountOf(uint8_t type) {
        // A refusal is remembered as 2, so the factory is asked once per type code even when it
        // returns null.
        if (known[type] == 0) {
            Device* device = create(type);
            known[type] = device != nullptr ? 1 : 2;
            if (device != nullptr) {
                typeParameters[type] = device->parameterCount();
                device->destroy(1);
            }
        }
        return known[type] == 1 ? typeParameters[type] : -1;
    }

    void header(const StreamHeader& h) {
        // Kept for trackCount, which needs the length and rate to work out the rendering cost.
        song = h;
        if (h.tempo < kMinTempo || h.tempo > kMaxTempo) r.fail(SongCheckError::BadTempo, 0, "tempo", h.tempo);
        if (h.sampleRate < kMinSampleRate || h.sampleRate > kMaxSampleRate)
            r.fail(SongCheckError::BadSampleRate, 4, "sample rate", h.sampleRate);
        if (!(finite(h.lengthSeconds) && h.lengthSeconds >= 0.0 && h.lengthSeconds <= kMaxSongSeconds))
            r.fail(SongCheckError::BadLength, 8, "song length");
    }

    void deviceCount(uint32_t n) {
        devices = n;
        // The reader's count has already held n below 2^31 and within the bytes left, so n + 1
        // cannot wrap.
        parameterCounts = new int32_t[n + 1]();
        deviceUsed = new uint8_t[n + 1]();
    }

    void device(const StreamDevice& d) {
        parameterCounts[d.index] = parameterCountOf(d.type);
        if (parameterCounts[d.index] < 0) {
            r.fail(SongCheckError::UnknownDeviceType, d.typeAt, "device type", d.type);
            return;
        }
        DeviceBlockCheck block;
        if (checkDeviceBlock(d.type, d.block, d.size, &block)) return;
        // A bad value's offset counts from the start of the block, so blockAt turns it into a
        // stream offset.
        if (block.fault == DeviceBlockCheck::kBadValue)
            r.fail(SongCheckError::BadParameter, d.blockAt + block.offset, "parameter value");
        else
            r.fail(SongCheckError::BadSamplerBlock, d.blockAt, sampler_block::faultText(block.samplerFault), d.size);
    }

    void patternCount(uint32_t n) { patterns = n; }

    void pattern(uint32_t, uint32_t eventCount) {
        // Summed during the walk, unlike the other totals, so a rejected stream can leave a
        // partial count here.
        r.result->eventCount += eventCount;
        time = 0;
    }

    void event(const StreamEvent& e) {
        // The sum is 64-bit so that it can pass the limit without wrapping: deltas 0x7fffffff and
        // 1 give 2147483648, which is refused. The loader and the player keep times in int32_t.
        time += e.delta;
        if (time > kMaxTime) r.fail(SongCheckError::TimeOverflow, e.deltaAt, "event delta", time);
        if (!e.off && e.velocity > 127) r.fail(SongCheckError::BadVelocity, e.velocityAt, "velocity", e.velocity);
    }

    void trackCount(uint32_t n, uint64_t at) {
        tracks = n;
        if (n == 0) r.fail(SongCheckError::NoTracks, at, "track count");
        if (n > kMaxTracks) r.fail(SongCheckError::TooManyTracks, at, "track count", n);
        // One track of 3600 seconds at 48000 Hz costs 172.8 million track-frames and passes; two
        // cost 345.6 million and fail. With 300 tracks the line above has already set the reason.
        if (songTrackFrames(song.lengthSeconds, song.sampleRate, n) > kMaxTrackFrames)
            r.fail(SongCheckError::TooLong, at, "track count", n);
    }

    void track(uint32_t, float gain, uint64_t gainAt) {
        if (!finite(gain)) r.fail(SongCheckError::BadGain, gainAt, "track gain");
    }

    void input(const StreamInput& in) {
        if (in.source >= tracks) r.fail(SongCheckError::BadTrackIndex, in.sourceAt, "input source", in.source);
        if (in.source == tracks - 1) r.fail(SongCheckError::MasterAsInput, in.sourceAt, "input source", in.source);
        // Track::render adds the source to buffers channelPair and channelPair + 1 of four, so 0
        // and 2 are the two pairs.
        if (in.channelPair != 0 && in.channelPair != 2)
            r.fail(SongCheckError::BadChannelPair, in.channelPairAt, "input channel pair", in.channelPair);
        if (!finite(in.gain)) r.fail(SongCheckError::BadGain, in.gainAt, "input gain");
        // checkCycles uses listener and source as array indices, so a refused input must not
        // become an edge. A track that hears itself does get through here and is found as a cycle
        // of one.
        if (r.failed()) return;
        edges.push(TrackEdge{static_cast<int32_t>(in.track), static_cast<int32_t>(in.source)});
        edgeAt.push(in.sourceAt);
    }

    void chainLength(uint32_t, uint32_t n) {
        chainSize = n;
        // This hook runs once per track, so the previous track's chain is freed first. An empty
        // chain leaves chainSize at 0, which refuses any lane.
        delete[] chain;
        chain = new uint32_t[n + 1];
    }

    void chainEntry(uint32_t, uint32_t index, uint32_t device, uint64_t at) {
        if (device >= devices) {
            r.fail(SongCheckError::BadDeviceIndex, at, "chain entry", device);
            return;
        }
        // A device driven from two tracks would be called from two workers at once.
        if (deviceUsed[device]) r.fail(SongCheckError::DeviceInTwoChains, at, "chain entry", device);
        // The marks last for the whole song, so a device listed twice in one chain is refused as
        // well.
        deviceUsed[device] = 1;
        chain[index] = device;
    }

    void trackPattern(uint32_t, uint32_t pattern, uint64_t at) {
        // Track::render looks up a pattern for its track even when there are no notes, so a song
        // without patterns cannot pass.
        if (pattern >= patterns) r.fail(SongCheckError::BadPatternIndex, at, "pattern index", pattern);
    }

    void lane(uint32_t, const StreamLane& lane) {
        time = 0;
        // Must come before the chain lookup below, which uses the position as an index.
        if (lane.position >= chainSize) {
            r.fail(SongCheckError::BadLanePosition, lane.positionAt, "lane position", lane.position);
            return;
        }
        const int32_t parameters = parameterCounts[chain[lane.position]];
        if (lane.parameter >= static_cast<uint32_t>(parameters))
            r.fail(SongCheckError::BadLaneParameter, lane.parameterAt, "lane parameter", lane.parameter);
        // Automation::step falls back on the first or last point, so a lane needs at least one.
        if (lane.pointCount == 0) r.fail(SongCheckError::EmptyLane, lane.pointCountAt, "point count");
    }

    void point(uint32_t, const StreamPoint& p) {
        time += p.delta;
        if (time > kMaxTime) r.fail(SongCheckError::TimeOverflow, p.deltaAt, "point delta", time);
    }

    // Cycles wait until here because a track may hear one that comes later in the stream.
    void end(uint64_t) { checkCycles(r, tracks, edges, edgeAt); }
};

}  // namespace

const char* songCheckText(SongCheckError error) {
    switch (error) {
// The list that makes the enum also makes these cases, so a new error gets its text from its one
// entry.
#define SONG_CHECK_TEXT(name, text) \
    case SongCheckError::name: return text;
        SONG_CHECK_ERRORS(SONG_CHECK_TEXT)
#undef SONG_CHECK_TEXT
        case SongCheckError::None: break;
    }
    return "";
}

bool checkSong(const uint8_t* bytes, uint64_t size, Device* (*create)(int type), SongCheckResult* result) {
    *result = SongCheckResult{};
    // The reset above has to come first: the reader takes any error already in result as a failure
    // and would then read only zeros.
    SongStreamReader reader{bytes, size, 0, result};
    Checker checker(reader, create);
    if (!walkSongStream(reader, checker)) return false;
    result->tempo = checker.song.tempo;
    result->sampleRate = checker.song.sampleRate;
    result->lengthSeconds = checker.song.lengthSeconds;
    result->deviceCount = checker.devices;
    result->patternCount = checker.patterns;
    result->trackCount = checker.tracks;
    return true;
}

Song* loadCheckedSong(SongSource source, int workerCount, SongCheckResult* result) {
    if (!checkSong(source.stream, source.size, source.create, result)) return nullptr;
    // The Song reads the same bytes again from the start, so they must not change after the check.
    // The caller receives the new object.
    return new Song(source, workerCount);
}
