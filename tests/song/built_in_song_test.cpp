// The built-in song's fixed frame: every figure of the stream, as the loader and the
// validating check read it.
#include "audio/built_in_song.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/song_check.h"
#include "data/song.h"
#include "song_source/song_events.h"
#include "synth/device_factory.h"

namespace {

// Offsets into the stream need not be aligned (the first device's block starts at byte 25), hence
// the copy instead of a cast pointer. Nothing checks the offset against kSongSize, and the value
// comes out in the host's byte order.
uint32_t u32At(uint64_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, kSong + offset, 4);
    return v;
}

}  // namespace

TEST(BuiltInSong, LoadsExactlyItsBytesAndPassesTheCheck) {
    EXPECT_EQ(kSongSize, 48421u);
    SongCheckResult result;
    EXPECT_TRUE(checkSong(kSong, kSongSize, DeviceFactory, &result))
        << songCheckText(result.error) << " at " << result.offset;
}

TEST(BuiltInSong, HeaderAndDevices) {
    Song song(builtInSong(), 1);
    EXPECT_EQ(song.tempo(), 120);
    EXPECT_EQ(song.sampleRate(), 44100);
    EXPECT_EQ(builtInSongSampleRate(), song.sampleRate());
    EXPECT_EQ(song.lengthSeconds(), 152.0);
    ASSERT_EQ(song.deviceCount, 9);

    struct Entry {
        int type;
        uint32_t block;
        uint32_t gsm;  // sampler data bytes
    };
    // A sampler block is its data plus 136 bytes: 28 of record ahead of the data, 26 values of
    // four bytes and the closing length, so 1690 + 136 = 1826.
    const Entry expected[9] = {{1, 172, 0},      {1, 172, 0},      {1, 172, 0},
                               {6, 40, 0},       {12, 1826, 1690}, {12, 3061, 2925},
                               {12, 1826, 1690}, {12, 3646, 3510}, {12, 18206, 18070}};
    const uint32_t gsmBlocks[9] = {0, 0, 0, 0, 26, 45, 26, 54, 278};
    // The device records follow the first 20 bytes, each a type byte, a four-byte size and the
    // block. The size leaves out those five leading bytes, so the second record starts at 20 + 5 +
    // 172 = 197.
    uint64_t at = 20;
    for (int d = 0; d < 9; ++d) {
        EXPECT_EQ(kSong[at], expected[d].type) << "device " << d;
        const uint32_t size = u32At(at + 1);
        EXPECT_EQ(size, expected[d].block) << "device " << d;
        const uint64_t block = at + 5;
        // Every block ends with its own length.
        EXPECT_EQ(u32At(block + size - 4), size) << "device " << d;
        if (expected[d].type == 12) {
            EXPECT_EQ(u32At(block), expected[d].gsm) << "device " << d;
            EXPECT_EQ(expected[d].gsm / 65, gsmBlocks[d]);
            EXPECT_EQ(expected[d].gsm % 65, 0u);
            EXPECT_EQ(kSong[block + 8], 49);                             // GSM 6.10
            EXPECT_EQ(u32At(block + 12), 44100u);                        // samples per second
            EXPECT_EQ(kSong[block + 24], 2);                             // two extra bytes:
            EXPECT_EQ(kSong[block + 26] | kSong[block + 27] << 8, 320);  // samples per block
        }
        at += 5 + size;
    }
    // The five leading bytes are counted for the fifth device too, so its block starts at 20 + 25
    // + 556 = 601 and the field is read at 605.
    EXPECT_EQ(u32At(20 + 5 * 5 + 172 * 3 + 40 + 4), 16116u);  // the first sampler's Q
}

TEST(BuiltInSong, PatternsOnTheSixteenthGrid) {
    Song song(builtInSong(), 1);
    ASSERT_EQ(song.patternCount, 9);
    const int counts[9] = {1046, 222, 256, 112, 816, 200, 581, 200, 0};
    // Anything but a note-on counts as an off; the two totals add up to the sum of counts, 3433.
    int ons = 0, offs = 0;
    for (int p = 0; p < 9; ++p) {
        const Pattern& pattern = song.patterns[p];
        EXPECT_EQ(pattern.eventCount, counts[p]) << "pattern " << p;
        int64_t time = 0;
        for (int i = 0; i < pattern.eventCount; ++i) {
            const PatternEvent& e = pattern.events[i];
            time += e.delta;
            (e.kind == PatternEvent::kNoteOn ? ons : offs) += 1;
            // Each event starts a sixteenth: step k lies at trunc(k x 5512.5).
            const int64_t step = (time * 2 + 5512) / 11025;
            // Rounding to the nearest step undoes the truncation: time 5512 gives 16536 / 11025 =
            // step 1, whose frame is 5512 again. Time 5513 also gives step 1 and fails, so an
            // event even one frame off the grid is caught.
            EXPECT_EQ(song_source::stepFrame(step, 120, 44100), time) << "pattern " << p << " event " << i;
            EXPECT_LE(time, 152 * 44100) << "pattern " << p;
        }
    }
    EXPECT_EQ(ons, 1714);
    EXPECT_EQ(offs, 1719);
}

TEST(BuiltInSong, TrackTable) {
    Song song(builtInSong(), 1);
    ASSERT_EQ(song.trackCount, 9);
    struct Row {
        float gain;
        std::vector<int> chain;
    };
    // Chains hold device indices, and each of the nine devices appears in exactly one chain. The
    // last track has no chain: it takes the other eight as inputs, and its own pattern has no
    // events.
    const Row rows[9] = {{0.46695f, {0}}, {0.16830f, {1}}, {1.0f, {4}},        {3.98107f, {5}}, {3.98107f, {6}},
                         {1.45790f, {7}}, {3.90998f, {8}}, {0.22972f, {2, 3}}, {1.0f, {}}};
    for (int t = 0; t < 9; ++t) {
        const Track& track = song.tracks[t];
        EXPECT_EQ(track.gain, rows[t].gain) << "track " << t;
        EXPECT_EQ(std::vector<int>(track.chain, track.chain + track.chainLength), rows[t].chain) << "track " << t;
        EXPECT_EQ(track.pattern, t);
        EXPECT_EQ(track.automationCount, 0);
        EXPECT_EQ(track.inputCount, t == 8 ? 8 : 0);
    }
    for (int i = 0; i < 8; ++i) {
        const TrackInput& in = song.tracks[8].inputs[i];
        EXPECT_EQ(in.source, i);
        EXPECT_EQ(in.channelPair, 0);
        EXPECT_EQ(in.gain, 1.0f);
    }
}
