// Compiling a source into the stream's description: named parameters (with units) at their
// indices over the device defaults, sampler blocks keeping their sample, delta-coded events.
#include "song_source/song_compile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "device_parameters/device_parameters.h"
#include "song_source/song_text.h"
#include "synth/curves.h"

namespace {

float floatAt(const std::vector<uint8_t>& block, size_t offset) {
    float v = 0;
    std::memcpy(&v, block.data() + offset, 4);
    return v;
}

// A parameter's place in the name list is also its place among the block's floats, so callers
// multiply it by four for a byte offset. An unknown name records a failure but still returns 0,
// and the caller carries on with the first value.
size_t indexOf(int type, const char* name) {
    const std::vector<std::string> names = deviceParameterNames(type);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    ADD_FAILURE() << name;
    return 0;
}

// A sampler block as the encoder writes it: 65 bytes of sample data, 26 values, the length.
std::vector<uint8_t> encodedBlock() {
    // The parts add up to 201 bytes, with the values from byte 93 and the length at 197. The zero
    // fill supplies the high bytes of the fields that are set through a single byte below.
    std::vector<uint8_t> b(26 + 2 + 65 + 26 * 4 + 4, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 65);
    put32(4, 640);
    put32(12, 8000);  // samples per second
    // Bytes 26 and 27 hold 320, low byte first: 64 + 1 * 256.
    b[8] = 49, b[10] = 1, b[20] = 65, b[24] = 2, b[26] = 64, b[27] = 1;
    for (size_t i = 28; i < 28 + 65; ++i) b[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < 26; ++i) {
        const float v = 0.25f;
        std::memcpy(&b[93 + 4 * i], &v, 4);
    }
    put32(b.size() - 4, static_cast<uint32_t>(b.size()));
    return b;
}

// Gives each test a temporary directory of its own holding drum.blk, the sample that "sampler
// drum" names, and compiles source text against it.
class SongCompile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/song-compile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const std::vector<uint8_t> block = encodedBlock();
        // The temporary stream closes at the end of this statement, so the block is written out
        // before a test compiles against it.
        std::ofstream(dir + "/drum.blk", std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    bool compile(const std::string& body, song_writer::SongDraft* song, std::string* error) {
        song_source::SongSpec spec;
        const std::string text = "song tempo 120 rate 44100 length 8.0\n" + body;
        return song_source::parseSongText(text, "c.song", &spec, error) &&
               compileSong(spec, "c.song", dir, song, error);
    }

    std::string dir;
};

}  // namespace

TEST_F(SongCompile, DevicesTracksAndEvents) {
    song_writer::SongDraft song;
    std::string error;
    ASSERT_TRUE(
        compile("device lead synth\n  volume 0.7\n  amp_release 201ms\n  filter_cutoff 5015hz\n"
                "device echo delay\n  left_steps 0.25\n"
                "device drum sampler drum\n  volume 0.9\n"
                "phrase f\n  C4 _ . E4\npattern p\n  1: f\npattern none\n"
                "track a gain 0.5 chain lead echo pattern p\ntrack b gain 1.0 chain drum pattern none\n"
                "track m gain 1.0 pattern none inputs a b\n",
                &song, &error))
        << error;
    ASSERT_EQ(song.devices.size(), 3u);

    const std::vector<uint8_t>& synth = song.devices[0].block;
    ASSERT_EQ(synth.size(), 172u);
    const std::vector<float> defaults = deviceDefaults(1);
    for (size_t i = 0; i < 42; ++i) {
        const float v = floatAt(synth, 4 * i);
        // Times and cutoffs are stored as normalised positions on a curve, so they are put back
        // through the curve and compared with a tolerance; a number without a unit is stored as
        // written.
        if (i == indexOf(1, "volume"))
            EXPECT_EQ(v, 0.7f);
        else if (i == indexOf(1, "amp_release"))
            EXPECT_NEAR(TimeCurve(v), 201.0f, 0.01f);
        else if (i == indexOf(1, "filter_cutoff"))
            EXPECT_NEAR(CutoffCurve(v), 5015.0f, 0.1f);
        else
            EXPECT_EQ(v, defaults[i]) << i;
    }
    EXPECT_EQ(song.devices[1].block.size(), 40u);
    EXPECT_EQ(floatAt(song.devices[1].block, 0), 0.25f);

    // The sampler keeps the encoder's record and sample; its values are the source's.
    const std::vector<uint8_t> encoded = encodedBlock();
    const std::vector<uint8_t>& sampler = song.devices[2].block;
    ASSERT_EQ(sampler.size(), encoded.size());
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.begin() + 93, sampler.begin()));
    EXPECT_EQ(floatAt(sampler, 93 + 4 * indexOf(12, "volume")), 0.9f);
    // Comparing with the default at index 0 relies on amp_attack being the sampler's first
    // parameter.
    EXPECT_EQ(floatAt(sampler, 93 + 4 * indexOf(12, "amp_attack")), deviceDefaults(12)[0]);

    ASSERT_EQ(song.patterns.size(), 2u);
    const std::vector<song_writer::EventDraft>& e = song.patterns[0].events;
    ASSERT_EQ(e.size(), 4u);
    // At 120 beats a minute a bar lasts 2 s, or 88200 frames. Deltas are differences of truncated
    // absolute positions, so half frames do not build up: steps 18, 19 and 20 lie at 99225, 104737
    // and 110250, which gives 5512 and then 5513.
    EXPECT_EQ(e[0].delta, 88200u);  // bar 1
    EXPECT_EQ(e[0].note, 60);
    EXPECT_FALSE(e[0].off);
    EXPECT_EQ(e[1].delta, 11025u);  // two steps later
    EXPECT_TRUE(e[1].off);
    EXPECT_EQ(e[2].delta, 5512u);
    EXPECT_EQ(e[3].delta, 5513u);

    ASSERT_EQ(song.tracks.size(), 3u);
    EXPECT_EQ(song.tracks[0].gain, 0.5f);
    EXPECT_EQ(song.tracks[0].chain, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(song.tracks[2].inputs.size(), 2u);
    EXPECT_EQ(song.tracks[2].inputs[1].source, 1u);
    EXPECT_EQ(song.tracks[2].inputs[1].channelPair, 0u);
    EXPECT_EQ(song.tracks[2].inputs[1].gain, 1.0f);
}

TEST_F(SongCompile, RefusesWhatTheDevicesCannotTake) {
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"device d synth\n  wobble 0.5\n", "c.song:3: device 'd' has no parameter 'wobble'"},
        {"device d synth\n  volume 10ms\n", "c.song:3: 'volume' is not a time"},
        {"device d synth\n  osc1_level 300hz\n", "c.song:3: 'osc1_level' is not a cutoff"},
        {"device d synth\n  volume 1.5\n", "c.song:3: normalised values lie in 0..1"},
        {"device d synth\n  amp_attack 0.5ms\n", "c.song:3: times run from 1 to 5001 ms"},
        {"device d sampler gone\n", "gone.blk: No such file or directory"},
    };
    for (const Case& c : cases) {
        song_writer::SongDraft song;
        std::string error;
        // The added pattern and track round off the song so that the device is the fault under
        // test; placed after the body, they do not shift its line numbers.
        EXPECT_FALSE(compile(std::string(c.body) + "pattern p\ntrack t gain 1 pattern p\n", &song, &error)) << c.body;
        // A part of the message is enough, so a path in front of gone.blk, which would differ from
        // run to run, does not matter.
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
}
