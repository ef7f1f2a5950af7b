// The validating load: a table of broken streams, each with its error, offset and field.
#include "audio/song_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "data/song.h"
#include "runtime/little_endian.h"
#include "synth/sampler_block_layout.h"
#include "test_songs.h"

namespace sw = song_writer;

namespace {

// Two probe devices, a pattern, a track through a submix into the master.
sw::SongDraft validSong() {
    // Several cases below use fixed byte offsets that follow from this draft. The header with the
    // device count takes 20 bytes, the first device 1 for its type, 4 for its block size and 8 for
    // the block, the second 5 with its empty block. So the pattern count is at byte 38, the first
    // pattern's event count at 42 and its events at 46, six bytes each. Changing the devices or
    // the first pattern moves them.
    sw::SongDraft s;
    s.lengthSeconds = 1.0;
    s.devices = {constantDevice(0.1f), {kRecorderType, {}}};
    // An event is delta, note, off flag, velocity. The overflow case relies on the first delta of
    // 10: it sets the second to 2147483640, and only the sum, 2147483650, exceeds a signed 32-bit
    // time.
    s.patterns = {{{{10, 60, false, 100}, {20, 60, true, 0}}}, {}};
    // A track is gain, inputs, chain, pattern, lanes, and the last track is the master. Track 0
    // feeds pair 2 of track 1 and both feed track 2, so source 2 is the one the master case must
    // see rejected. The lane drives parameter 0 of the only device in its chain, which makes
    // position 1 and parameter 1 the first invalid values.
    s.tracks = {{0.5f, {}, {0}, 0, {{0, 0, {{5, 10}, {10, 200}}}}},
                {1.0f, {{0, 2, 1.0f}}, {1}, 1, {}},
                {1.0f, {{0, 0, 1.0f}, {1, 0, 1.0f}}, {}, 1, {}}};
    return s;
}

struct BrokenCase {
    const char* name;
    std::function<void(sw::SongDraft&)> change;         // applied to the valid song
    std::function<void(std::vector<uint8_t>&)> damage;  // then to its bytes
    SongCheckError error;
    const char* field;
    int64_t offset;  // -1: the offset is given by `offsetOf`
    std::function<int64_t(const std::vector<uint8_t>&)> offsetOf;
};

// A sampler block with no sample: G = Q = 0, an 18-byte record stating 44,100 Hz, the
// values, the length.
sw::DeviceDraft samplerWith(std::vector<float> values) {
    std::vector<uint8_t> block = sw::genericBlock(values);
    // 26 zero bytes go in front: 8 for G and Q together and 18 for the record. The values and the
    // trailing length word move up behind them.
    block.insert(block.begin(), 26, 0);
    // A rate of zero is rejected, so the zeroed record would not pass without this.
    storeU32(block.data() + sampler_block::kRecordAt + sampler_block::kRateAt, 44100);
    // The length word counts the whole block, itself included, so it is written after the insert.
    // With one value it is 26 + 4 + 4 = 34.
    storeU32(block.data() + block.size() - 4, static_cast<uint32_t>(block.size()));
    return {kSamplerType, block};
}

SongCheckResult check(const std::vector<uint8_t>& bytes) {
    SongCheckResult result;
    checkSong(bytes.data(), bytes.size(), probeFactory, &result);
    return result;
}

}  // namespace

TEST(SongCheck, AcceptsAValidSongAndLoadsIt) {
    sw::SongDraft valid = validSong();
    valid.devices.push_back(samplerWith({0.0f, 1.0f, 0.25f}));  // in no chain: still checked and loaded
    const std::vector<uint8_t> bytes = sw::write(valid);
    SongCheckResult result;
    Song* song = loadCheckedSong(SongSource{probeFactory, bytes.data(), bytes.size()}, 1, &result);
    ASSERT_NE(song, nullptr) << songCheckText(result.error) << " at " << result.offset;
    EXPECT_EQ(song->trackCount, 3);
    delete song;
    // validSong sets neither tempo nor rate, so these two are the draft's defaults. The third
    // device is the sampler added above, and both events are in the first pattern.
    EXPECT_EQ(result.tempo, 120u);
    EXPECT_EQ(result.sampleRate, 44100u);
    EXPECT_EQ(result.lengthSeconds, 1.0);
    EXPECT_EQ(result.deviceCount, 3u);
    EXPECT_EQ(result.patternCount, 2u);
    EXPECT_EQ(result.eventCount, 2u);
    EXPECT_EQ(result.trackCount, 3u);
}

TEST(SongCheck, RejectsBrokenStreams) {
    auto none = [](sw::SongDraft&) {};
    auto keep = [](std::vector<uint8_t>&) {};
    // The intact stream ends with the automation count of the master, a 4-byte zero. Dropping its
    // last byte leaves the count incomplete, and the error points at its start, end - 4.
    const int64_t end = static_cast<int64_t>(sw::write(validSong()).size());
    const BrokenCase cases[] = {
        {"empty", none, [](auto& b) { b.clear(); }, SongCheckError::Truncated, "tempo", 0, nullptr},
        {"cut inside the length", none, [](auto& b) { b.resize(12); }, SongCheckError::Truncated, "song length", 8,
         nullptr},
        {"cut in the last lane", none, [](auto& b) { b.pop_back(); }, SongCheckError::Truncated, "automation count",
         end - 4, nullptr},
        {"trailing bytes", none, [](auto& b) { b.push_back(0); }, SongCheckError::TrailingBytes, "end of song", end,
         nullptr},
        {"tempo 0", [](sw::SongDraft& s) { s.tempo = 0; }, keep, SongCheckError::BadTempo, "tempo", 0, nullptr},
        {"sample rate 0", [](sw::SongDraft& s) { s.sampleRate = 0; }, keep, SongCheckError::BadSampleRate,
         "sample rate", 4, nullptr},
        {"negative length", [](sw::SongDraft& s) { s.lengthSeconds = -1.0; }, keep, SongCheckError::BadLength,
         "song length", 8, nullptr},
        {"unknown type", [](sw::SongDraft& s) { s.devices[1].type = 9; }, keep, SongCheckError::UnknownDeviceType,
         "device type", 20 + 1 + 4 + 8, nullptr},
        {"parameter above 1",
         [](sw::SongDraft& s) {
             // Only the second value is out of range, so a check of the first alone would miss it.
             s.devices.push_back({kStereoDelayType, sw::genericBlock({0.5f, 2.0f})});
         },
         keep, SongCheckError::BadParameter, "parameter value", -1, nullptr},
        {"sampler value above 1",
         [](sw::SongDraft& s) {
             s.devices.push_back(samplerWith({0.5f, 1.5f}));
         },
         keep, SongCheckError::BadParameter, "parameter value", -1, nullptr},
        {"sampler block too short",
         [](sw::SongDraft& s) {
             s.devices.push_back({kSamplerType, {1, 2, 3}});
         },
         keep, SongCheckError::BadSamplerBlock, sampler_block::faultText(sampler_block::Fault::TooShort), -1, nullptr},
        {"sampler length word off by one",
         [](sw::SongDraft& s) {
             s.devices.push_back(samplerWith({0.5f}));
             // The word is little-endian, so its last byte is the highest: a stated length of 34
             // becomes 34 + 16777216.
             ++s.devices.back().block.back();
         },
         keep, SongCheckError::BadSamplerBlock, sampler_block::faultText(sampler_block::Fault::LengthWord), -1,
         nullptr},
        {"sampler record at 0 Hz",
         [](sw::SongDraft& s) {
             s.devices.push_back(samplerWith({0.5f}));
             // Replaces the 44100 that samplerWith stored. The length word still fits the block,
             // so the rate alone decides the error.
             storeU32(s.devices.back().block.data() + sampler_block::kRecordAt + sampler_block::kRateAt, 0);
         },
         keep, SongCheckError::BadSamplerBlock, sampler_block::faultText(sampler_block::Fault::BadRate), -1, nullptr},
        {"block past the end", none, [](auto& b) { b[21] = 0xff; }, SongCheckError::Truncated, "device block", 21,
         nullptr},
        {"huge pattern count", none, [](auto& b) { b[20 + 13 + 5 + 3] = 0x7f; }, SongCheckError::CountTooLarge,
         "pattern count", 20 + 13 + 5, nullptr},
        {"velocity 200", [](sw::SongDraft& s) { s.patterns[0].events[0].velocity = 200; }, keep,
         SongCheckError::BadVelocity, "velocity", 20 + 13 + 5 + 4 + 4 + 4 + 1, nullptr},
        {"no tracks", [](sw::SongDraft& s) { s.tracks.clear(); }, keep, SongCheckError::NoTracks, "track count", -1,
         [](const auto& b) { return static_cast<int64_t>(b.size()) - 4; }},
        {"bad input index", [](sw::SongDraft& s) { s.tracks[1].inputs[0].source = 7; }, keep,
         SongCheckError::BadTrackIndex, "input source", -1, nullptr},
        {"master as input", [](sw::SongDraft& s) { s.tracks[1].inputs[0].source = 2; }, keep,
         SongCheckError::MasterAsInput, "input source", -1, nullptr},
        {"channel pair 1", [](sw::SongDraft& s) { s.tracks[1].inputs[0].channelPair = 1; }, keep,
         SongCheckError::BadChannelPair, "input channel pair", -1, nullptr},
        {"bad device index", [](sw::SongDraft& s) { s.tracks[1].chain = {5}; }, keep, SongCheckError::BadDeviceIndex,
         "chain entry", -1, nullptr},
        {"device in two chains", [](sw::SongDraft& s) { s.tracks[1].chain = {0}; }, keep,
         SongCheckError::DeviceInTwoChains, "chain entry", -1, nullptr},
        {"bad pattern index", [](sw::SongDraft& s) { s.tracks[2].pattern = 2; }, keep, SongCheckError::BadPatternIndex,
         "pattern index", -1, nullptr},
        {"lane outside the chain", [](sw::SongDraft& s) { s.tracks[0].lanes[0].position = 1; }, keep,
         SongCheckError::BadLanePosition, "lane position", -1, nullptr},
        {"lane on a parameter the device lacks", [](sw::SongDraft& s) { s.tracks[0].lanes[0].parameter = 1; }, keep,
         SongCheckError::BadLaneParameter, "lane parameter", -1, nullptr},
        {"257 tracks", [](sw::SongDraft& s) { s.tracks.insert(s.tracks.begin(), 254, sw::TrackDraft{}); }, keep,
         SongCheckError::TooManyTracks, "track count", -1, nullptr},
        {"an hour of 11 tracks",
         [](sw::SongDraft& s) {
             // 3600 s at 44100 Hz over 11 tracks is about 1746 million track-frames, against a
             // limit near 250 million. The eight empty tracks go in front so that the master stays
             // last.
             s.lengthSeconds = 3600.0;
             s.tracks.insert(s.tracks.begin(), 8, sw::TrackDraft{});
         },
         keep, SongCheckError::TooLong, "track count", -1, nullptr},
        {"lane without points", [](sw::SongDraft& s) { s.tracks[0].lanes[0].points.clear(); }, keep,
         SongCheckError::EmptyLane, "point count", -1, nullptr},
        {"self input",
         [](sw::SongDraft& s) {
             s.tracks[0].inputs = {{0, 0, 1.0f}};
         },
         keep, SongCheckError::InputCycle, "input source", -1, nullptr},
        {"two-track cycle",
         [](sw::SongDraft& s) {
             // Track 1 already reads track 0, so this one input closes the loop.
             s.tracks[0].inputs = {{1, 0, 1.0f}};
         },
         keep, SongCheckError::InputCycle, "input source", -1, nullptr},
        {"event time overflow", [](sw::SongDraft& s) { s.patterns[0].events[1].delta = 0x7ffffff8u; }, keep,
         SongCheckError::TimeOverflow, "event delta", 20 + 13 + 5 + 4 + 4 + 6, nullptr},
        {"infinite gain", [](sw::SongDraft& s) { s.tracks[2].gain = HUGE_VALF; }, keep, SongCheckError::BadGain,
         "track gain", -1, nullptr},
    };
    for (const BrokenCase& c : cases) {
        sw::SongDraft s = validSong();
        c.change(s);
        // The draft is changed before it is written and the bytes are damaged after, which allows
        // streams that no draft describes, such as one cut short.
        std::vector<uint8_t> bytes = sw::write(s);
        c.damage(bytes);
        const SongCheckResult result = check(bytes);
        EXPECT_EQ(result.error, c.error) << c.name << ": " << songCheckText(result.error);
        EXPECT_STREQ(result.field, c.field) << c.name;
        // A row with offset -1 and no offsetOf leaves the exact offset open; only the bound below
        // applies to it.
        if (c.offset >= 0) {
            EXPECT_EQ(static_cast<int64_t>(result.offset), c.offset) << c.name;
        }
        if (c.offsetOf) {
            EXPECT_EQ(static_cast<int64_t>(result.offset), c.offsetOf(bytes)) << c.name;
        }
        // The offset may equal the size, as it does for the empty stream, but may not lie beyond
        // it.
        EXPECT_LT(result.offset, bytes.size() + 1) << c.name;
        SongCheckResult loadResult;
        // The load must refuse what the check refuses and give back no song, so there is nothing
        // to delete.
        EXPECT_EQ(loadCheckedSong(SongSource{probeFactory, bytes.data(), bytes.size()}, 1, &loadResult), nullptr)
            << c.name;
    }
}

// The cost is the frames of every track: the rate counts as much as the length and the tracks.
TEST(SongCheck, ASongsCostIsBoundedByItsLengthRateAndTracks) {
    struct Case {
        const char* name;
        double lengthSeconds;
        uint32_t sampleRate;
        bool passes;
    };
    // With 3 tracks, 1889 s at 44100 Hz gives 249,914,700 and passes, while 1890 s gives
    // 250,047,000 and fails. At 192 kHz, 434 s gives 249,984,000 and passes, while 1800 s fails
    // although it is shorter than 1889 s. A full hour at 8000 Hz is only 86,400,000.
    const Case cases[] = {
        {"31 minutes of 3 tracks at 44100 Hz", 1889.0, 44100, true},   // 249.9 million track-frames
        {"32 minutes of 3 tracks at 44100 Hz", 1890.0, 44100, false},  // 250.0 million and a little
        {"7 minutes of 3 tracks at 192 kHz", 434.0, 192000, true},
        {"half an hour of 3 tracks at 192 kHz", 1800.0, 192000, false},
        {"an hour of 3 tracks at 8000 Hz", 3600.0, 8000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::SongDraft song = validSong();
        song.lengthSeconds = c.lengthSeconds;
        song.sampleRate = c.sampleRate;
        const SongCheckResult result = check(sw::write(song));
        EXPECT_EQ(result.error, c.passes ? SongCheckError::None : SongCheckError::TooLong);
    }
}

TEST(SongCheck, EveryErrorHasText) {
// SONG_CHECK_ERRORS applies the macro it is given to the errors in its list, so an error added
// there is tested without a change here.
#define SONG_CHECK_NONEMPTY(name, text) EXPECT_NE(std::string(songCheckText(SongCheckError::name)), "") << #name;
    SONG_CHECK_ERRORS(SONG_CHECK_NONEMPTY)
#undef SONG_CHECK_NONEMPTY
}

// The built-in song keeps the unchecked load; it is checked here once instead.
TEST(SongCheck, BuiltInSongPassesAndLoadsToItsEnd) {
    SongCheckResult result;
    EXPECT_TRUE(checkSong(kSong, kSongSize, DeviceFactory, &result))
        << "byte " << result.offset << " (" << result.field << "): " << songCheckText(result.error);
    Song song(SongSource{DeviceFactory, kSong, kSongSize}, 1);
    EXPECT_EQ(song.tempo(), 120);
    EXPECT_EQ(song.sampleRate(), 44100);
    EXPECT_EQ(song.lengthSeconds(), 152.0);
}
