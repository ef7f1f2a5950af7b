// Loading, track scheduling, automation, mixing and the 16-bit conversion, on small songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "synth/noise.h"
#include "synth/rate_and_tempo.h"
#include "synth/sine_table.h"
#include "test_songs.h"

namespace sw = song_writer;

namespace {

// A synth block with the factory's defaults and the given changes.
sw::DeviceDraft synthDevice(std::vector<std::pair<int, float>> changes) {
    // A live synth is the source of the default values, so the block follows the factory if they
    // change. It is released through destroy, not delete.
    Device* synth = DeviceFactory(kSynthInstrumentType);
    std::vector<float> values(synth->parameterCount());
    for (int i = 0; i < synth->parameterCount(); ++i) values[i] = synth->getParameter(i);
    synth->destroy(1);
    for (auto [index, value] : changes) values[index] = value;
    return {kSynthInstrumentType, sw::genericBlock(values)};
}

// Parameter index of the synth's noise level. The worker tests pass 0 for it, so that their output
// does not depend on the order in which threads draw from the shared noise sequence.
constexpr int kNoiseLevel = 15;

// Three synth tracks, one of them through a submix with a delay, into the master.
sw::SongDraft threeSynthSong(float noise) {
    sw::SongDraft s;
    s.lengthSeconds = 2.0;
    s.devices = {synthDevice({{kNoiseLevel, noise}}),
                 synthDevice({{3, 0.5f}}),
                 synthDevice({{0, 1.0f}}),
                 {kStereoDelayType, sw::genericBlock(std::vector<float>(9, 0.5f))}};
    s.patterns = {sw::patternOf({{0, 9000, 57}, {11025, 9000, 60}}),
                  sw::patternOf({{300, 20000, 45}}),
                  sw::patternOf({{5000, 3000, 69}, {5000, 3000, 76}}),
                  {}};
    // Tracks 0 and 1 go straight to the master, the last track. Track 2 runs its synth through the
    // delay and reaches the master only by way of track 3, the submix. Sources come before the
    // tracks that read them, an order that RegionsAndTrackOrderLeaveTheOutputAlone turns round.
    s.tracks = {{0.5f, {}, {0}, 0, {}},
                {0.7f, {}, {1}, 1, {}},
                {0.3f, {}, {2, 3}, 2, {}},
                {0.8f, {{2, 0, 1.0f}}, {}, 3, {}},
                {1.0f, {{0, 0, 1.0f}, {1, 0, 0.5f}, {3, 0, 1.0f}}, {}, 3, {}}};
    return s;
}

// Logs what loading tells it, with the process-wide state it sees while its block loads.
std::vector<std::string> loadLog;

// Rate and tempo are passed on to Device after logging; the block is not parsed, only its length
// is noted. to_string gives six decimals, hence texts such as 22050.000000.
struct LoadOrderProbe : Device {
    LoadOrderProbe() : Device(1) {}
    void setSampleRate(float rate) override {
        loadLog.push_back("rate " + std::to_string(rate));
        Device::setSampleRate(rate);
    }
    void setTempo(int bpm) override {
        loadLog.push_back("tempo " + std::to_string(bpm));
        Device::setTempo(bpm);
    }
    void loadParameters(const uint8_t*, int length) override {
        loadLog.push_back("block " + std::to_string(length) + " at " + std::to_string(SampleRate) + " Hz, " +
                          std::to_string(Tempo) + " bpm, sine " + std::to_string(SineTable[128]));
    }
};

Device* loadOrderFactory(int) { return allocate<LoadOrderProbe>(); }

}  // namespace

TEST(SongLoad, NoteBytesAndExactEnd) {
    // An event's six bytes are four of delta, one of note and one of velocity, so the note byte
    // carries the off flag too. Notes 5 and 127 as offs and 60 and 127 as ons show that the two
    // are told apart.
    sw::PatternDraft pattern{{{10, 5, true, 0}, {0, 60, false, 7}, {3, 127, false, 127}, {1, 127, true, 0}}};
    LoadedSong loaded(oneTrackSong({kRecorderType, {}}, pattern), 1);
    const Pattern& p = loaded.song->patterns[0];
    ASSERT_EQ(p.eventCount, 4);
    const PatternEvent expected[] = {{10, PatternEvent::kNoteOff, 5, 0},
                                     {0, PatternEvent::kNoteOn, 60, 7},
                                     {3, PatternEvent::kNoteOn, 127, 127},
                                     {1, PatternEvent::kNoteOff, 127, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.events[i].delta, expected[i].delta) << i;
        EXPECT_EQ(p.events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(p.events[i].note, expected[i].note) << i;
        EXPECT_EQ(p.events[i].velocity, expected[i].velocity) << i;
    }
    EXPECT_TRUE(walksToItsEnd(loaded.bytes.data(), loaded.bytes.size()));
    EXPECT_EQ(loaded.song->patterns[1].eventCount, 0);
}

TEST(SongLoad, SineTableFirstThenRateTempoAndBlockPerDevice) {
    sw::SongDraft s = oneTrackSong({1, {1, 2, 3}}, {});
    s.sampleRate = 22050;
    s.tempo = 97;
    s.devices.push_back({1, {4, 5, 6, 7, 8}});
    const std::vector<uint8_t> bytes = sw::write(s);
    // Spoils the entry so that the sine of 1 in the log can only come from a table filled during
    // the load, before the first block.
    SineTable[128] = 0.0;  // a table and a noise seed left behind by someone else
    NextRandom();
    resetNoiseSeed();
    // This is the first value after a reset, and drawing it moves the sequence on. The load must
    // reset the seed for the NextRandom below to return it again.
    const float firstNoise = NextRandom();
    loadLog.clear();
    Song* song = new Song(SongSource{loadOrderFactory, bytes.data(), bytes.size()}, 1);
    EXPECT_EQ(NextRandom(), firstNoise);
    // Block lengths 3 and 5 tell the two devices apart: the first gets its three calls before the
    // second gets any.
    const std::vector<std::string> expected = {
        "rate 22050.000000", "tempo 97", "block 3 at 22050.000000 Hz, 97 bpm, sine 1.000000",
        "rate 22050.000000", "tempo 97", "block 5 at 22050.000000 Hz, 97 bpm, sine 1.000000"};
    EXPECT_EQ(loadLog, expected);
    EXPECT_TRUE(walksToItsEnd(bytes.data(), bytes.size()));
    delete song;
}

TEST(TrackRender, NotesArriveWithFrameOffsetsInStreamOrder) {
    calls.clear();
    // Frame 99 in the first chunk; frame 100 opens the second; two events at frame 150.
    sw::PatternDraft pattern{{{99, 40, false, 90}, {1, 41, false, 91}, {50, 40, true, 0}, {0, 42, false, 92}}};
    LoadedSong loaded(oneTrackSong({kRecorderType, {}}, pattern), 1);
    loaded.render(300);
    // A call is the chunk, on or off, note, velocity and the frame within the chunk.
    const std::vector<Call> expected = {
        {0, true, 40, 90, 99}, {1, true, 41, 91, 0}, {1, false, 40, 0, 50}, {1, true, 42, 92, 50}};
    EXPECT_EQ(calls, expected);
}

TEST(TrackRender, ChunkLengthFollowsTheRequest) {
    calls.clear();
    sw::PatternDraft pattern{{{30, 40, false, 1}, {25, 41, false, 1}}};
    LoadedSong loaded(oneTrackSong({kRecorderType, {}}, pattern), 1);
    int16_t out[200];
    // The length counts samples of both channels, so 60 is 30 frames. The events at frames 30 and
    // 55 then fall at 0 and 25 of the second chunk, which ends at 130.
    loaded.song->renderChunk(out, 60);   // frames 0..29: nothing yet
    loaded.song->renderChunk(out, 200);  // frames 30..129
    const std::vector<Call> expected = {{1, true, 40, 1, 0}, {1, true, 41, 1, 25}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(loaded.song->tracks[0].framePosition, 130);
}

struct LaneCase {
    const char* name;
    std::vector<sw::PointDraft> points;
    std::vector<float> perChunk;  // parameter 0 at the start of chunks of 100 frames
};

TEST(Automation, BeforeBetweenAfterAndSinglePoints) {
    const float v51 = static_cast<float>(51.0 / 255.0);
    // A point is a delta and a byte, with 255 as 1.0. The ramp has 0 at frame 100 and 1 at frame
    // 300, so the chunk at 200 starts at 0.5. In the jump case two points share frame 100 and the
    // later one counts: the chunk there starts at 1.0, and the value falls to 0 at frame 300.
    const LaneCase cases[] = {
        {"single point", {{500, 51}}, {v51, v51, v51}},
        {"ramp", {{100, 0}, {200, 255}}, {0.0f, 0.0f, 0.5f, 1.0f, 1.0f}},
        {"quarter steps", {{0, 0}, {400, 255}}, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"jump at equal times", {{100, 0}, {0, 255}, {200, 0}}, {0.0f, 1.0f, 0.5f, 0.0f}},
    };
    for (const LaneCase& c : cases) {
        sw::SongDraft s = oneTrackSong(constantDevice(0.9f), {});
        s.tracks[0].lanes = {{0, 0, c.points}};
        LoadedSong loaded(s, 1);
        for (size_t chunk = 0; chunk < c.perChunk.size(); ++chunk) {
            loaded.render(100);
            EXPECT_EQ(loaded.song->tracks[0].buffers[0][0], c.perChunk[chunk]) << c.name << " chunk " << chunk;
        }
    }
}

TEST(TrackRender, InputsFeedTheNamedPairAndTheGainScalesAllFour) {
    struct PairCase {
        uint32_t pair;
        float masterGain;
        float main, second;
        int16_t pcm;
    };
    const float justAboveOne = std::nextafter(1.0f, 2.0f);  // scales: only exactly 1.0 is skipped
    // The device plays 0.25 and the input gain of 2 makes it 0.5 before the master gain. Pair 2
    // lands in buffers 2 and 3, which do not reach the output, hence PCM 0. The conversion drops
    // the fraction: 0.5 x 32767 = 16383.5 becomes 16383.
    const PairCase cases[] = {{0, 1.0f, 0.5f, 0.0f, 16383},
                              {2, 1.0f, 0.0f, 0.5f, 0},
                              {2, 0.5f, 0.0f, 0.25f, 0},
                              {0, 0.5f, 0.25f, 0.0f, 8191},
                              {0, justAboveOne, 0.5f * justAboveOne, 0.0f, 16383}};
    for (const PairCase& c : cases) {
        sw::SongDraft s = oneTrackSong(constantDevice(0.25f), {});
        s.tracks[1].inputs = {{0, c.pair, 2.0f}};
        s.tracks[1].gain = c.masterGain;
        LoadedSong loaded(s, 1);
        const std::vector<int16_t> pcm = loaded.render(100);
        const Track& master = loaded.song->tracks[1];
        const std::string name = "pair " + std::to_string(c.pair) + " gain " + std::to_string(c.masterGain);
        EXPECT_EQ(master.buffers[0][99], c.main) << name;
        EXPECT_EQ(master.buffers[1][99], -c.main) << name;
        EXPECT_EQ(master.buffers[2][99], c.second) << name;
        EXPECT_EQ(master.buffers[3][99], -c.second) << name;
        EXPECT_EQ(pcm[198], c.pcm) << name;
    }
}

TEST(RenderChunk, MasterToSixteenBits) {
    struct PcmCase {
        float value;  // the probe plays it left and its negation right
        int16_t left, right;
    };
    const float belowMinusOne = -(1.0f + std::ldexp(1.0f, -15));  // x 32767 rounds to -32768
    const float minus100003 = -1.00003f;                          // x 32767 stays above -32768
    // Scaling by 32767 and dropping the fraction takes -1 to -32767; -32768 needs a value below
    // -1. 1.5 and 1e30 are clamped, which has to happen before the conversion, because converting
    // an out-of-range float to an integer is undefined.
    const PcmCase cases[] = {
        {1.0f, 32767, -32767},        {0.5f, 16383, -16383},  {1.5f, 32767, -32768}, {belowMinusOne, -32768, 32767},
        {minus100003, -32767, 32767}, {1e30f, 32767, -32768}, {0.0f, 0, 0}};
    for (const PcmCase& c : cases) {
        LoadedSong loaded(oneTrackSong(constantDevice(c.value), {}), 1);
        const std::vector<int16_t> pcm = loaded.render(100);
        EXPECT_EQ(pcm[0], c.left) << c.value;
        EXPECT_EQ(pcm[1], c.right) << c.value;
        EXPECT_EQ(pcm[199], c.right) << c.value;
    }
}

TEST(SongLoad, TwoLoadsGiveTheSameSongAndNoise) {
    std::vector<int16_t> first, second;
    float noiseAfterFirst, noiseAfterSecond;
    {
        LoadedSong loaded(threeSynthSong(0.6f), 1);
        first = loaded.render(8820);
    }
    // This draw depends on how many came before it, so equal values show both runs leaving the
    // noise sequence at the same place.
    noiseAfterFirst = NextRandom();
    {
        LoadedSong loaded(threeSynthSong(0.6f), 1);
        second = loaded.render(8820);
    }
    noiseAfterSecond = NextRandom();
    EXPECT_EQ(first, second);
    EXPECT_EQ(noiseAfterFirst, noiseAfterSecond);
    int nonZero = 0;
    // Two silent renders would also be equal, so more than 1000 of the 17640 samples must be
    // non-zero.
    for (int16_t v : first) nonZero += v != 0;
    EXPECT_GT(nonZero, 1000);
}

TEST(Workers, OneAndThreeWorkersAgreeWithoutNoise) {
    std::vector<int16_t> one, three;
    {
        LoadedSong loaded(threeSynthSong(0.0f), 1);
        one = loaded.render(44100);
    }
    {
        LoadedSong loaded(threeSynthSong(0.0f), 3);
        three = loaded.render(44100);
    }
    EXPECT_EQ(one, three);
}

// Regions of any size render as the same song does in 100-frame chunks, on one worker and on
// three, also when every track is listed before its sources (the pool finds its own order).
TEST(Workers, RegionsAndTrackOrderLeaveTheOutputAlone) {
    std::vector<int16_t> reference;
    {
        LoadedSong loaded(threeSynthSong(0.0f), 1);
        reference = loaded.render(44100);
    }
    sw::SongDraft reversed = threeSynthSong(0.0f);
    const uint32_t sources = static_cast<uint32_t>(reversed.tracks.size()) - 1;
    // The four tracks before the master are reversed, so index i becomes 3 - i. The submix moves
    // from 3 to 0 and its source from 2 to 1; the master stays last.
    std::reverse(reversed.tracks.begin(), reversed.tracks.begin() + sources);
    for (sw::TrackDraft& track : reversed.tracks)
        for (sw::InputDraft& input : track.inputs) input.source = sources - 1 - input.source;
    ASSERT_EQ(reversed.tracks[0].inputs.size(), 1u);  // the submix now comes first

    // Sizes below, at and above 100 frames, with 23805 left for the last so that they add up to
    // the 44100 of the reference.
    const int regions[] = {1, 250, 100, 2205, 99, 17640, 44100 - 1 - 250 - 100 - 2205 - 99 - 17640};
    for (const sw::SongDraft& song : {threeSynthSong(0.0f), reversed})
        for (int workers : {1, 3}) {
            // A song keeps its position between calls, so the regions continue one another and
            // each run needs a freshly loaded song.
            LoadedSong loaded(song, workers);
            std::vector<int16_t> out(reference.size());
            int done = 0;
            for (int frames : regions) {
                loaded.song->renderChunk(out.data() + 2 * done, 2 * frames);
                done += frames;
            }
            ASSERT_EQ(done, 44100);
            EXPECT_EQ(out, reference) << workers << " workers";
        }
}
