// The writer against the one walk of the stream: what the writer writes, the walk reads back
// field for field, and a stream cut short anywhere stops the walk.
#include "audio/song_stream.h"

#include <gtest/gtest.h>

#include "data/song.h"
#include "song_writer/song_writer.h"
#include "synth/device_factory.h"

namespace sw = song_writer;

namespace {

// The draft a walk reads, rebuilt from its hooks alone.
struct Redraft : SongStreamVisitor {
    sw::SongDraft song;
    void header(const StreamHeader& h) {
        song.tempo = h.tempo;
        song.sampleRate = h.sampleRate;
        song.lengthSeconds = h.lengthSeconds;
    }
    void device(const StreamDevice& d) { song.devices.push_back({d.type, {d.block, d.block + d.size}}); }
    void pattern(uint32_t, uint32_t) { song.patterns.emplace_back(); }
    void event(const StreamEvent& e) {
        song.patterns[e.pattern].events.push_back({e.delta, e.note, e.off, e.velocity});
    }
    void track(uint32_t, float gain, uint64_t) { song.tracks.push_back({gain, {}, {}, 0, {}}); }
    void input(const StreamInput& in) { song.tracks.back().inputs.push_back({in.source, in.channelPair, in.gain}); }
    void chainEntry(uint32_t, uint32_t, uint32_t device, uint64_t) { song.tracks.back().chain.push_back(device); }
    void trackPattern(uint32_t, uint32_t pattern, uint64_t) { song.tracks.back().pattern = pattern; }
    void lane(uint32_t, const StreamLane& l) { song.tracks.back().lanes.push_back({l.position, l.parameter, {}}); }
    void point(uint32_t, const StreamPoint& p) { song.tracks.back().lanes.back().points.push_back({p.delta, p.value}); }
};

bool walk(const uint8_t* bytes, uint64_t size, Redraft* redraft, SongCheckResult* result) {
    SongStreamReader reader{bytes, size, 0, result};
    return walkSongStream(reader, *redraft);
}

// Every field away from its default, and the empty forms: a block of no bytes, a pattern of
// no events, a track with no chain.
sw::SongDraft everyField() {
    sw::SongDraft s;
    s.tempo = 97;
    s.sampleRate = 22050;
    s.lengthSeconds = 12.625;
    s.devices = {{1, {1, 2, 3, 4, 5}}, {6, {}}, {12, sw::genericBlock({0.5f, 0.25f})}};
    s.patterns = {{{{0, 60, false, 100}, {7, 60, true, 0}, {0xffffffu, 127, false, 1}}}, {}};
    s.tracks = {{0.5f, {}, {0, 2}, 0, {{1, 3, {{0, 0}, {4410, 255}}}, {0, 0, {{9, 17}}}}},
                {2.0f, {{0, 2, 0.75f}}, {1}, 1, {}},
                {1.0f, {{0, 0, 1.0f}, {1, 2, -1.5f}}, {}, 1, {}}};
    return s;
}

}  // namespace

TEST(SongStream, WalkReadsBackWhatTheWriterWrote) {
    const sw::SongDraft drafted = everyField();
    const std::vector<uint8_t> bytes = sw::write(drafted);
    Redraft redraft;
    SongCheckResult result;
    ASSERT_TRUE(walk(bytes.data(), bytes.size(), &redraft, &result))
        << songCheckText(result.error) << " at " << result.offset;
    EXPECT_EQ(redraft.song, drafted);
    EXPECT_EQ(sw::write(redraft.song), bytes);
}

TEST(SongStream, BuiltInSongWalksAndWritesBackByteForByte) {
    Redraft redraft;
    SongCheckResult result;
    ASSERT_TRUE(walk(kSong, kSongSize, &redraft, &result)) << songCheckText(result.error) << " at " << result.offset;
    EXPECT_EQ(sw::write(redraft.song), std::vector<uint8_t>(kSong, kSong + kSongSize));
}

TEST(SongStream, EveryCutAndAnExtraByteStopTheWalk) {
    std::vector<uint8_t> bytes = sw::write(everyField());
    for (size_t size = 0; size < bytes.size(); ++size) {
        Redraft redraft;
        SongCheckResult result;
        EXPECT_FALSE(walk(bytes.data(), size, &redraft, &result)) << size;
        EXPECT_TRUE(result.error == SongCheckError::Truncated || result.error == SongCheckError::CountTooLarge)
            << size << ": " << songCheckText(result.error);
        EXPECT_LE(result.offset, size);
    }
    bytes.push_back(0);
    Redraft redraft;
    SongCheckResult result;
    EXPECT_FALSE(walk(bytes.data(), bytes.size(), &redraft, &result));
    EXPECT_EQ(result.error, SongCheckError::TrailingBytes);
    EXPECT_EQ(result.offset, bytes.size() - 1);
}

// A stream from the build is taken as valid; one cut short still gives a song that holds
// what was read before the cut and can be released.
TEST(SongStream, ASongCutShortKeepsWhatWasReadAndIsReleased) {
    const std::vector<uint8_t> bytes = sw::write(everyField());
    const uint64_t afterDevices = 20 + (5 + 5) + (5 + 0) + (5 + 12);
    struct Cut {
        uint64_t size;
        int32_t devices;
    };
    for (const Cut& cut : {Cut{0, 0}, Cut{afterDevices + 2, 3}}) {
        Song* song = new Song(SongSource{DeviceFactory, bytes.data(), cut.size}, 1);
        EXPECT_EQ(song->deviceCount, cut.devices) << cut.size;
        EXPECT_EQ(song->patternCount, 0) << cut.size;
        EXPECT_EQ(song->trackCount, 0) << cut.size;
        delete song;
    }
}
